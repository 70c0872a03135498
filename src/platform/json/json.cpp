/*
 * Wraps RapidJSON so that the header exposes only a void pointer and an opaque Impl. Reading
 * starts in Document::Parse, which streams parser events through a depth guard into a RapidJSON
 * document; a Node is then a bare pointer into that tree, valid only while the document lives and
 * is not parsed again. Writing goes the other way, with the Writer functions appending text to the
 * caller's string. The Reader functions at the end turn the current path into error messages and
 * into the list of missing members.
 */
#include "platform/json/json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>

namespace ridgeline::json {

namespace {
// Does no null check: callers test v_ first, or, as GetBool and GetDouble do, rely on a type check
// made before them.
const rapidjson::Value& V(const void* p) { return *static_cast<const rapidjson::Value*>(p); }

// Bytes of 0x80 and above are copied as they stand, so UTF-8 text passes through. The loop
// variable must be unsigned: as a signed char those bytes would be negative and fall into the c <
// 0x20 branch.
void AppendEscaped(std::string& out, std::string_view s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// Templated so that a float is formatted as a float: 0.1f gives 0.1, while widening it to double
// first would give 0.10000000149011612. std::to_chars also ignores the locale, so the decimal
// separator stays a point.
template <typename F>
void AppendNumber(std::string& out, F v) {
  // JSON has no NaN or infinity; those are written as 0 rather than producing unreadable text.
  if (!std::isfinite(v)) v = 0;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
}  // namespace

void Writer::Value(int32_t v) {
  char buf[16];
  // std::to_chars writes no terminator, so the end comes from r.ptr. The longest value,
  // -2147483648, takes 11 characters.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
}
void Writer::Value(int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
}
void Writer::Value(float v) { AppendNumber(out_, v); }
void Writer::Value(double v) { AppendNumber(out_, v); }
void Writer::Value(const std::string& v) { AppendEscaped(out_, v); }
void Writer::Key(const char* name) {
  AppendEscaped(out_, name);
  out_ += ':';
}

bool Node::IsNull() const { return v_ && V(v_).IsNull(); }
bool Node::IsBool() const { return v_ && V(v_).IsBool(); }
bool Node::IsNumber() const { return v_ && V(v_).IsNumber(); }
// A double counts when it is whole, so 3.0 and 1e3 pass and 2.5 does not. The 9.2e18 bound lies
// just under 2^63 and keeps the cast in GetInt defined. An unsigned value above the int64 maximum
// is neither Int64 nor double here and gives false.
bool Node::IsInteger() const {
  if (!v_) return false;
  const auto& v = V(v_);
  if (v.IsInt64()) return true;
  if (v.IsDouble()) {
    double d = v.GetDouble();
    return std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.2e18;
  }
  return false;
}
bool Node::IsString() const { return v_ && V(v_).IsString(); }
bool Node::IsArray() const { return v_ && V(v_).IsArray(); }
bool Node::IsObject() const { return v_ && V(v_).IsObject(); }
bool Node::GetBool() const { return V(v_).GetBool(); }
// Call only after IsInteger; a fractional double would be truncated and a huge one would overflow
// the cast.
int64_t Node::GetInt() const {
  const auto& v = V(v_);
  return v.IsInt64() ? v.GetInt64() : static_cast<int64_t>(v.GetDouble());
}
double Node::GetDouble() const { return V(v_).GetDouble(); }
std::string Node::GetString() const { return std::string(V(v_).GetString(), V(v_).GetStringLength()); }
// Zero for anything but an array, which also makes At return an empty Node for every index.
size_t Node::Size() const { return IsArray() ? V(v_).Size() : 0; }
Node Node::At(size_t i) const {
  return i < Size() ? Node(&V(v_)[static_cast<rapidjson::SizeType>(i)]) : Node();
}
Node Node::Member(const char* name) const {
  if (!IsObject()) return Node();
  const auto& v = V(v_);
  // Finds the first member of that name when an object repeats it; MemberNames lists every
  // occurrence.
  auto it = v.FindMember(name);
  return it == v.MemberEnd() ? Node() : Node(&it->value);
}
std::vector<std::string> Node::MemberNames() const {
  std::vector<std::string> names;
  if (!IsObject()) return names;
  for (auto& m : V(v_).GetObject()) names.emplace_back(m.name.GetString(), m.name.GetStringLength());
  return names;
}

struct Document::Impl {
  rapidjson::Document doc;
};

Document::Document() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
Document::~Document() = default;
// The tree sits on the heap and does not move with the Document, so existing Nodes stay valid
// under the new owner. The moved-from object has no Impl and may only be assigned to or destroyed.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

namespace {

// Hands every event on to the document and refuses the first level past the limit.
struct DepthGuard {
  rapidjson::Document& doc;
  int maxDepth;
  int depth = 0;
  bool tooDeep = false;

  bool Enter() {
    // Counts arrays and objects alike. With a limit of 64, the 64th nested opening passes and the
    // 65th returns false, which makes the parser stop.
    if (++depth <= maxDepth) return true;
    tooDeep = true;
    return false;
  }
  bool Null() { return doc.Null(); }
  bool Bool(bool b) { return doc.Bool(b); }
  bool Int(int i) { return doc.Int(i); }
  bool Uint(unsigned i) { return doc.Uint(i); }
  bool Int64(int64_t i) { return doc.Int64(i); }
  bool Uint64(uint64_t i) { return doc.Uint64(i); }
  bool Double(double d) { return doc.Double(d); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc.RawNumber(s, n, copy); }
  bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc.String(s, n, copy); }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc.Key(s, n, copy); }
  bool StartObject() { return Enter() && doc.StartObject(); }
  bool EndObject(rapidjson::SizeType n) { return --depth, doc.EndObject(n); }
  bool StartArray() { return Enter() && doc.StartArray(); }
  bool EndArray(rapidjson::SizeType n) { return --depth, doc.EndArray(n); }
};

constexpr unsigned kFlags = rapidjson::kParseIterativeFlag;

}  // namespace

bool Document::Parse(std::string_view text, std::string* error, const ParseLimits& limits) {
  auto fail = [&](const std::string& why) {
    // Clears the tree even when no error string was given, so after a failure Root is a null value
    // and not an earlier result.
    impl_->doc.SetNull();
    if (error) *error = why;
    return false;
  };
  if (text.size() > limits.maxBytes)
    return fail("the text is " + std::to_string(text.size()) + " bytes, more than the " +
                std::to_string(limits.maxBytes) + " it may be");
  DepthGuard guard{impl_->doc, limits.maxDepth};
  rapidjson::ParseResult result;
  auto generate = [&](rapidjson::Document& doc) {
    (void)doc;
    // Bounded by the view's length, so the text needs no terminator.
    rapidjson::MemoryStream in(text.data(), text.size());
    rapidjson::Reader reader;
    // Parse flags are template arguments, so the runtime choice needs two separate instantiations.
    result = limits.comments ? reader.Parse<kFlags | rapidjson::kParseCommentsFlag>(in, guard)
                             : reader.Parse<kFlags>(in, guard);
    return !result.IsError();
  };
  impl_->doc.Populate(generate);
  // Tested before the general error: a refusal by the guard also ends the parse with an error, but
  // its code only says that parsing was terminated.
  if (guard.tooDeep)
    return fail("not valid JSON at offset " + std::to_string(result.Offset()) + ": nested deeper than " +
                std::to_string(limits.maxDepth) + " levels");
  if (result.IsError())
    return fail(std::string("not valid JSON at offset ") + std::to_string(result.Offset()) + ": " +
                rapidjson::GetParseError_En(result.Code()));
  return true;
}

Node Document::Root() const { return Node(&impl_->doc); }

std::string Reader::Path() const {
  std::string where;
  for (auto& p : path_) {
    // The parts "vehicles", "[2]" and "upgrades" join to "vehicles[2].upgrades": an index gets no
    // dot before it.
    if (!where.empty() && p[0] != '[') where += '.';
    where += p;
  }
  return where;
}

void Reader::Fail(const char* expected) {
  // Once ok is false, the Reader's call operator returns at once, so the remaining fields of a
  // record are skipped.
  result_.ok = false;
  std::string where = Path();
  result_.error = (where.empty() ? std::string("the value") : "member " + where) + " is not " + expected;
}

void Reader::Missing(const char* name) {
  // Every gap is counted but only the first kMaxNamed are stored: 20 missing members give a count
  // of 20 and 16 names.
  if (result_.missingCount++ >= ReadResult::kMaxNamed) return;
  std::string where = Path();
  result_.missing.push_back(where.empty() ? std::string(name) : where + "." + name);
}

}  // namespace ridgeline::json
