#pragma once
// JSON of plain records. A record lists its members once, in declaration order:
//
//   struct LevelData {
//     std::string name; bool unlocked = false; int score = 0;
//     template <typename V> void Visit(V& v) { v("name", name); v("unlocked", unlocked); v("score", score); }
//   };
//   std::string text = json::Write(level);          // {"name":"Forest","unlocked":true,"score":0}
//   LevelData back; auto r = json::Read(text, back);  // r.ok, r.error
//
// Writing is compact, member names equal field names, floats in the shortest form that reads back to
// the same value. Reading leaves missing (and null) members as the record already holds them (list
// entries start as the entry already at that place, or the constructor's defaults), names them in
// ReadResult::missing, ignores unknown members, and fails — with a message naming the member — on text
// that is not JSON, is past ParseLimits, or holds a value of the wrong type. Reading a stored text into a
// copy of the default record therefore completes whatever the text lacks from the defaults.

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ridgeline::json {

// ---- Writing -----------------------------------------------------------------------------------

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  void Value(bool v) { out_ += v ? "true" : "false"; }
  void Value(int32_t v);
  void Value(int64_t v);
  void Value(float v);
  void Value(double v);
  void Value(const std::string& v);
  template <typename T>
  void Value(const std::vector<T>& list) {
    out_ += '[';
    for (size_t i = 0; i < list.size(); ++i) {
      if (i) out_ += ',';
      Value(static_cast<const T&>(list[i]));
    }
    out_ += ']';
  }
  template <typename T>
  void Value(const std::optional<T>& v) {
    if (v) {
      Value(*v);
    } else {
      out_ += "null";
    }
  }
  template <typename T>
  requires std::is_enum_v<T>
  void Value(T v) { Value(static_cast<int32_t>(v)); }
  template <typename T>
  requires(!std::is_enum_v<T> && !std::is_arithmetic_v<T>) void Value(const T& record) {
    out_ += '{';
    first_ = true;
    const_cast<T&>(record).Visit(*this);
    first_ = false;
    out_ += '}';
  }

  template <typename T>
  void operator()(const char* name, const T& v) {
    if (!first_) out_ += ',';
    first_ = false;
    Key(name);
    Value(v);
  }

 private:
  void Key(const char* name);
  std::string& out_;
  bool first_ = true;
};

template <typename T>
std::string Write(const T& value) {
  std::string out;
  Writer w(out);
  w.Value(value);
  return out;
}

// ---- Reading -----------------------------------------------------------------------------------

// A read-only view of one parsed JSON value; the Document that made it must outlive it.
class Node {
 public:
  Node() = default;
  explicit Node(const void* v) : v_(v) {}
  bool Exists() const { return v_ != nullptr; }
  bool IsNull() const;
  bool IsBool() const;
  bool IsNumber() const;
  bool IsInteger() const;  // a number with no fractional part that fits in 64 bits
  bool IsString() const;
  bool IsArray() const;
  bool IsObject() const;
  bool GetBool() const;
  int64_t GetInt() const;
  double GetDouble() const;
  std::string GetString() const;
  size_t Size() const;                  // array length
  Node At(size_t i) const;              // array element
  Node Member(const char* name) const;  // object member; !Exists() when absent
  std::vector<std::string> MemberNames() const;

 private:
  const void* v_ = nullptr;
};

// What a text may be before it is parsed at all. Parsing keeps its own stack (no recursion per level) and
// stops at the first level past `maxDepth`, so neither the stack nor the memory grows with what a broken
// or hostile text holds beyond these.
struct ParseLimits {
  size_t maxBytes = size_t{8} << 20;
  int maxDepth = 64;
  bool comments = false;  // allow // and /* */ (content files)
};

class Document {
 public:
  Document();
  ~Document();
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  // false with a message (position and reason) when the text is not JSON or is past the limits.
  bool Parse(std::string_view text, std::string* error, const ParseLimits& limits = {});
  Node Root() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

struct ReadResult {
  bool ok = true;
  std::string error;
  // Paths of the members the text lacked ("player.money", "vehicles[2].upgrades"), the first kMaxNamed.
  static constexpr size_t kMaxNamed = 16;
  std::vector<std::string> missing;
  size_t missingCount = 0;
};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

class Reader {
 public:
  explicit Reader(Node node) : node_(node) {}
  const ReadResult& Result() const { return result_; }

  template <typename T>
  void operator()(const char* name, T& field) {
    if (!result_.ok) return;
    Node m = node_.Member(name);
    // An optional written as null holds nothing: that is its value, not a gap to complete.
    if constexpr (IsOptional<T>::value) {
      if (m.Exists() && m.IsNull()) return field.reset();
    }
    if (!m.Exists() || m.IsNull()) return Missing(name);
    path_.push_back(name);
    Read(m, field);
    path_.pop_back();
  }

  void Read(Node n, bool& v) {
    if (n.IsBool())
      v = n.GetBool();
    else
      Fail("a boolean");
  }
  void Read(Node n, int32_t& v) {
    if (n.IsInteger() && n.GetInt() >= INT32_MIN && n.GetInt() <= INT32_MAX)
      v = static_cast<int32_t>(n.GetInt());
    else
      Fail("a 32-bit integer");
  }
  void Read(Node n, int64_t& v) {
    if (n.IsInteger())
      v = n.GetInt();
    else
      Fail("an integer");
  }
  void Read(Node n, float& v) {
    if (n.IsNumber() && std::fabs(n.GetDouble()) <= std::numeric_limits<float>::max())
      v = static_cast<float>(n.GetDouble());
    else
      Fail("a number within the range of a float");
  }
  void Read(Node n, double& v) {
    if (n.IsNumber())
      v = n.GetDouble();
    else
      Fail("a number");
  }
  void Read(Node n, std::string& v) {
    if (n.IsString())
      v = n.GetString();
    else
      Fail("a string");
  }
  template <typename T>
  requires std::is_enum_v<T>
  void Read(Node n, T& v) {
    int32_t raw = 0;
    Read(n, raw);
    if (result_.ok) v = static_cast<T>(raw);
  }
  template <typename T>
  void Read(Node n, std::optional<T>& v) {
    if (n.IsNull()) {
      v.reset();
      return;
    }
    T value{};
    Read(n, value);
    if (result_.ok) v = std::move(value);
  }
  template <typename T>
  void Read(Node n, std::vector<T>& list) {
    if (!n.IsArray()) return Fail("an array");
    std::vector<T> out;
    out.reserve(n.Size());
    for (size_t i = 0; i < n.Size() && result_.ok; ++i) {
      T item = i < list.size() ? list[i] : T{};
      Node e = n.At(i);
      if (!e.IsNull()) {
        path_.push_back("[" + std::to_string(i) + "]");
        Read(e, item);
        path_.pop_back();
      }
      out.push_back(std::move(item));
    }
    if (result_.ok) list = std::move(out);
  }
  template <typename T>
  requires(!std::is_enum_v<T> && !std::is_arithmetic_v<T>) void Read(Node n, T& record) {
    if (!n.IsObject()) return Fail("an object");
    Node saved = node_;
    node_ = n;
    record.Visit(*this);
    node_ = saved;
  }

 private:
  void Fail(const char* expected);
  void Missing(const char* name);
  std::string Path() const;
  Node node_;
  ReadResult result_;
  std::vector<std::string> path_;
};

// Parses `text` into `out`. On failure `out` may be partly filled: read into a fresh record.
template <typename T>
ReadResult Read(std::string_view text, T& out, const ParseLimits& limits = {}) {
  Document doc;
  ReadResult r;
  if (!doc.Parse(text, &r.error, limits)) {
    r.ok = false;
    return r;
  }
  Reader reader(doc.Root());
  reader.Read(doc.Root(), out);
  return reader.Result();
}

}  // namespace ridgeline::json
