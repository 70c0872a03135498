#pragma once
// The strict reader every content file goes through (worlds, vehicles, the interface style, tables).
// A table is a plain record that declares its fields once, with a unit and a range for numbers:
//
//   struct WheelDef {
//     std::string name; Vec3 position{0.0f}; float radius = 0.4f; bool motor = true;
//     std::optional<AnimationCurve> grip;  // optional: absent stays empty
//     template <typename V> void Visit(V& v) {
//       v.Each("name", name);                            // given by every item, never by the defaults
//       v.Each("position", position, json::Range{-10, 10, "m"});
//       v("radius", radius, json::Range{0.01, 10, "m"});  // required
//       v("motor", motor);
//       v("grip", grip);
//       v.Rule(radius < 5 || !motor, "radius", "a driven wheel must be under 5 m");
//     }
//   };
//   struct CarFile {
//     WheelDef wheelDefaults; std::vector<WheelDef> wheels; std::string units;
//     template <typename V> void Visit(V& v) {
//       v.Optional("units", units);                         // absent keeps the value already held
//       v.Defaults("wheelDefaults", wheelDefaults);         // every shared field, once
//       v.Items("wheels", wheels, wheelDefaults, json::Count{1, 8});  // each wheel overrides what it gives
//     }
//   };
//   CarFile car; std::string error;
//   if (!json::LoadContent(path, car, &error)) ...   // "car.json: field wheels[1].radius: 12 is above ..."
//
// Rules: every declared field must be present (unless Optional, std::optional, or inside an item, which
// starts as a copy of the defaults); a member the record does not declare, or one given twice, is refused;
// numbers must be finite and within their Range (applied to every number of a list, array or pair);
// lists within their Count; std::array<T, N> needs exactly N entries. Enums read as whole numbers, or as
// names with json::Names. A type spelt differently in the file (a colour "#rrggbb", a vector [x, y, z])
// specialises json::Convert<T>: it names the `From` type to read and a `Make` that turns it into T.
// Files may hold // and /* */ comments. Errors read "<file>: field <path>: <reason>". The text is parsed
// with json::Document's limits (size, nesting), so no file can exhaust the stack or memory.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/text_file.h"
#include "platform/json/json.h"

namespace ridgeline::json {

// The largest content file read: a hundred times the largest the game ships.
inline constexpr size_t kMaxContentBytes = size_t{1} << 20;

// Closed range of a number field; `unit` goes into the messages.
struct Range {
  double lo, hi;
  const char* unit = "";
};

// Allowed length of a list.
struct Count {
  size_t min, max;
};

// The names an enum field is written with: static constexpr std::pair<const char*, Shape> kShapes[] = {...};
// v("shape", shape, json::Names(kShapes)).
template <typename E>
struct Names {
  const std::pair<const char*, E>* items;
  size_t size;
  template <size_t N>
  constexpr Names(const std::pair<const char*, E> (&a)[N]) : items(a), size(N) {}
};

// Specialise for a type the files spell as another one:
//   template <> struct json::Convert<Vec3> {
//     using From = std::array<float, 3>;
//     static std::string Make(const From& a, Vec3& out) { out = Vec3(a[0], a[1], a[2]); return ""; }
//   };  // Make returns "" or why the value is refused
template <typename T>
struct Convert;

namespace detail {
template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};
template <typename T>
struct IsArray : std::false_type {};
template <typename T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
concept Converted = requires {
  typename Convert<T>::From;
};

template <typename Want, typename... Opts>
const Want* Find(const Opts&... opts) {
  const Want* found = nullptr;
  ((found = found ? found : [](const auto& o) -> const Want* {
     if constexpr (std::is_same_v<std::decay_t<decltype(o)>, Want>)
       return &o;
     else
       return nullptr;
   }(opts)),
   ...);
  return found;
}

std::string Number(double v);
std::string Quoted(std::string_view s);
}  // namespace detail

class ContentReader {
 public:
  bool Failed() const { return !error_.empty(); }
  // "field <path>: <reason>", or "" while nothing failed.
  const std::string& Error() const { return error_; }

  // A required field.
  template <typename T, typename... Opts>
  void operator()(const char* name, T& field, const Opts&... opts) {
    Field(name, field, Presence::Required, opts...);
  }
  // A field that may be left out; it then keeps the value the record already holds.
  template <typename T, typename... Opts>
  void Optional(const char* name, T& field, const Opts&... opts) {
    Field(name, field, Presence::Optional, opts...);
  }
  // A field every item gives for itself (a wheel's name and place); refused in the defaults.
  template <typename T, typename... Opts>
  void Each(const char* name, T& field, const Opts&... opts) {
    Field(name, field, Presence::PerItem, opts...);
  }
  // The shared values of a list's items: every field but the Each ones, all required.
  template <typename T>
  void Defaults(const char* name, T& record) {
    Mode saved = mode_;
    mode_ = Mode::Defaults;
    Field(name, record, Presence::Required);
    mode_ = saved;
  }
  // A list whose items start as a copy of `defaults` (read earlier in the same Visit) and override
  // what they give; their Each fields are required.
  template <typename T, typename... Opts>
  void Items(const char* name, std::vector<T>& list, const T& defaults, const Opts&... opts) {
    if (!Enter(name)) return;
    Node n = node_.Member(name);
    if (!n.Exists() || n.IsNull()) {
      Fail("missing");
    } else if (!n.IsArray()) {
      Fail("expected a list");
    } else if (CheckCount(n.Size(), detail::Find<Count>(opts...))) {
      std::vector<T> out(n.Size(), defaults);
      Mode saved = mode_;
      mode_ = Mode::Item;
      for (size_t i = 0; i < n.Size() && !Failed(); ++i) {
        path_.push_back(Index(i));
        ReadRecord(n.At(i), out[i]);
        path_.pop_back();
      }
      mode_ = saved;
      if (!Failed()) list = std::move(out);
    }
    path_.pop_back();
  }
  // A rule across fields, checked where it is declared (after the fields it reads). `field` is the
  // field the message points at, relative to this record ("" for the record itself).
  void Rule(bool ok, const char* field, const std::string& why) {
    if (ok || Failed()) return;
    if (*field) path_.push_back(field);
    Fail(why);
    if (*field) path_.pop_back();
  }

  // Reads a whole record from `n`.
  template <typename T>
  void ReadRecord(Node n, T& record) {
    if (Failed()) return;
    if (!n.IsObject()) return Fail("expected an object");
    Node savedNode = node_;
    std::vector<const char*> savedSeen = std::move(seen_);
    node_ = n;
    seen_.clear();
    record.Visit(*this);
    if (!Failed()) RefuseUndeclared(n);
    node_ = savedNode;
    seen_ = std::move(savedSeen);
  }

 private:
  enum class Presence { Required, Optional, PerItem };
  enum class Mode { Whole, Defaults, Item };

  template <typename T, typename... Opts>
  void Field(const char* name, T& field, Presence presence, const Opts&... opts) {
    if (!Enter(name)) return;
    Node m = node_.Member(name);
    bool absent = !m.Exists() || (m.IsNull() && !detail::IsOptional<T>::value);
    if (presence == Presence::PerItem && mode_ == Mode::Defaults) {
      if (m.Exists()) Fail("is set for each item, not in the defaults");
    } else if (absent) {
      bool keep = presence == Presence::Optional || detail::IsOptional<T>::value ||
                  (mode_ == Mode::Item && presence != Presence::PerItem);
      if (!keep) Fail("missing");
    } else {
      Read(m, field, opts...);
    }
    path_.pop_back();
  }

  bool Enter(const char* name) {
    if (Failed()) return false;
    seen_.push_back(name);
    path_.push_back(name);
    return true;
  }

  template <typename T, typename... Opts>
  void Read(Node n, T& field, const Opts&... opts) {
    if constexpr (detail::Converted<T>) {
      typename Convert<T>::From raw{};
      Read(n, raw, opts...);
      if (Failed()) return;
      T made = field;
      std::string why = Convert<T>::Make(raw, made);
      if (!why.empty()) return Fail(why);
      field = std::move(made);
    } else if constexpr (std::is_same_v<T, bool>) {
      if (!n.IsBool()) return Fail("expected true or false");
      field = n.GetBool();
    } else if constexpr (std::is_enum_v<T>) {
      if (const Names<T>* names = detail::Find<Names<T>>(opts...)) return ReadName(n, field, *names);
      int64_t v = 0;
      if (ReadWhole(n, v, detail::Find<Range>(opts...), INT32_MIN, INT32_MAX)) field = static_cast<T>(v);
    } else if constexpr (std::is_integral_v<T>) {
      int64_t v = 0;
      constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
      constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
      if (ReadWhole(n, v, detail::Find<Range>(opts...), lo, hi)) field = static_cast<T>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!n.IsNumber()) return Fail("expected a number");
      double v = n.GetDouble();
      if (!CheckRange(v, detail::Find<Range>(opts...))) return;
      if (std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max())) return Fail("out of range");
      field = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!n.IsString()) return Fail("expected a text");
      field = n.GetString();
    } else if constexpr (detail::IsOptional<T>::value) {
      if (n.IsNull()) return field.reset();
      typename T::value_type v = field.value_or(typename T::value_type{});
      Read(n, v, opts...);
      if (!Failed()) field = std::move(v);
    } else if constexpr (detail::IsArray<T>::value || detail::IsVector<T>::value) {
      if (!n.IsArray()) return Fail("expected a list");
      T out = field;
      Mode saved = mode_;  // a list's entries are values of their own, not overrides of the defaults'
      mode_ = Mode::Whole;
      if constexpr (detail::IsArray<T>::value) {
        if (n.Size() != out.size())
          Fail("expected " + std::to_string(out.size()) + " entries, found " + std::to_string(n.Size()));
      } else {
        if (CheckCount(n.Size(), detail::Find<Count>(opts...)))
          out.assign(n.Size(), typename T::value_type{});
      }
      for (size_t i = 0; i < n.Size() && !Failed(); ++i) {
        path_.push_back(Index(i));
        Node e = n.At(i);
        if (e.IsNull()) {
          Fail("missing");
        } else if constexpr (std::is_same_v<typename T::value_type, bool>) {
          bool b = out[i];  // std::vector<bool> hands out proxies, not references
          Read(e, b, opts...);
          out[i] = b;
        } else {
          Read(e, out[i], opts...);
        }
        path_.pop_back();
      }
      mode_ = saved;
      if (!Failed()) field = std::move(out);
    } else {
      ReadRecord(n, field);
    }
  }

  template <typename E>
  void ReadName(Node n, E& field, const Names<E>& names) {
    if (n.IsString()) {
      std::string s = n.GetString();
      for (size_t i = 0; i < names.size; ++i)
        if (s == names.items[i].first) {
          field = names.items[i].second;
          return;
        }
    }
    std::string list;
    for (size_t i = 0; i < names.size; ++i) list += (i ? ", " : "") + std::string(names.items[i].first);
    Fail((n.IsString() ? detail::Quoted(n.GetString()) + " is not one of " : "expected one of ") + list);
  }

  bool ReadWhole(Node n, int64_t& v, const Range* range, double typeLo, double typeHi);
  bool CheckRange(double v, const Range* range);
  bool CheckCount(size_t size, const Count* count);
  void RefuseUndeclared(Node n);
  static std::string Index(size_t i) { return "[" + std::to_string(i) + "]"; }
  void Fail(const std::string& why);

  Node node_;
  Mode mode_ = Mode::Whole;
  std::vector<std::string> path_;
  std::vector<const char*> seen_;
  std::string error_;
};

// Parses `text` and reads it into `out` (a record). `fileName` goes into the message: on failure returns
// false, leaves `out` untouched and sets `error` to "<file>: field <path>: <reason>" (or "<file>: not
// JSON: ..."). Fields left out where that is allowed keep the values `out` held.
bool ParseContentText(std::string_view text, Document& doc, const std::string& fileName, std::string* error);
template <typename T>
bool ReadContent(std::string_view text, const std::string& fileName, T& out, std::string* error) {
  Document doc;
  if (!ParseContentText(text, doc, fileName, error)) return false;
  T value = out;
  ContentReader reader;
  reader.ReadRecord(doc.Root(), value);
  if (reader.Failed()) {
    if (error) *error = fileName + ": " + reader.Error();
    return false;
  }
  out = std::move(value);
  return true;
}

// Reads the file, then as ReadContent; one that cannot be read, or is larger than a content file may be,
// fails with "<file>: cannot be read" or "<file>: ... bytes, more than ...".
template <typename T>
bool LoadContent(const std::filesystem::path& file, T& out, std::string* error) {
  std::string text;
  if (!ReadTextFile(file, text, kMaxContentBytes, error)) return false;
  return ReadContent(text, file.string(), out, error);
}

}  // namespace ridgeline::json
