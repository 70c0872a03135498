/*
 * Validates values read from content JSON and reports the first problem with the path of the field
 * it concerns. The checks pass their message to Fail, which joins path_ into that location.
 * ParseContentText is the step before: it parses the text under a size limit, with comments
 * allowed.
 */
#include "platform/json/content_reader.h"

#include <sstream>

namespace ridgeline::json {

namespace detail {
// Default stream precision keeps six significant digits, so 1234567 appears as 1.23457e+06 in
// messages.
std::string Number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}
std::string Quoted(std::string_view s) {
  constexpr size_t kShown = 40;  // a hostile name of megabytes is not copied into the message
  std::string shown(s.substr(0, kShown));
  return "\"" + shown + (s.size() > kShown ? "...\"" : "\"");
}
}  // namespace detail

bool ContentReader::ReadWhole(Node n, int64_t& v, const Range* range, double typeLo, double typeHi) {
  if (!n.IsInteger()) {
    Fail(n.IsNumber() ? "expected a whole number, found " + detail::Number(n.GetDouble())
                      : "expected a whole number");
    return false;
  }
  // Set before the range checks, so v can hold a refused value when this returns false.
  v = n.GetInt();
  if (!CheckRange(static_cast<double>(v), range)) return false;
  if (static_cast<double>(v) < typeLo || static_cast<double>(v) > typeHi) {
    Fail(detail::Number(static_cast<double>(v)) + " is out of range");
    return false;
  }
  return true;
}

bool ContentReader::CheckRange(double v, const Range* range) {
  // NaN fails both comparisons below and would pass as in range, so it is refused first.
  if (!std::isfinite(v)) {
    Fail("must be a finite number");
    return false;
  }
  if (!range) return true;
  std::string unit = *range->unit ? std::string(" ") + range->unit : std::string();
  if (v < range->lo) {
    Fail(detail::Number(v) + " is below the minimum " + detail::Number(range->lo) + unit);
    return false;
  }
  if (v > range->hi) {
    Fail(detail::Number(v) + " is above the maximum " + detail::Number(range->hi) + unit);
    return false;
  }
  return true;
}

bool ContentReader::CheckCount(size_t size, const Count* count) {
  // Both bounds are inclusive, and a null count accepts every size.
  if (!count || (size >= count->min && size <= count->max)) return true;
  std::string wanted = count->min == count->max
                           ? std::to_string(count->min)
                           : std::to_string(count->min) + " to " + std::to_string(count->max);
  Fail("expected " + wanted + " entries, found " + std::to_string(size));
  return false;
}

// Must run after the object's fields have been read, since a name not yet in seen_ counts as
// unknown.
void ContentReader::RefuseUndeclared(Node n) {
  std::vector<std::string> names = n.MemberNames();
  for (const auto& member : names) {
    bool declared = std::any_of(seen_.begin(), seen_.end(), [&](const char* s) { return member == s; });
    if (!declared) {
      path_.push_back(member.size() > 40 ? member.substr(0, 40) + "..." : member);
      Fail("unknown field");
      path_.pop_back();
      return;
    }
  }
  // Sorting brings equal names together for adjacent_find: b, a, b becomes a, b, b.
  std::sort(names.begin(), names.end());
  auto twice = std::adjacent_find(names.begin(), names.end());
  if (twice != names.end()) {
    path_.push_back(*twice);
    Fail("given twice");
    path_.pop_back();
  }
}

void ContentReader::Fail(const std::string& why) {
  // Keeps the first error; later ones are often only its consequences.
  if (Failed()) return;
  std::string where;
  for (const auto& p : path_) {
    // Index parts join without a dot: items, [2], name gives items[2].name.
    if (!where.empty() && p[0] != '[') where += '.';
    where += p;
  }
  error_ = "field " + (where.empty() ? std::string("(root)") : where) + ": " + why;
}

bool ParseContentText(std::string_view text, Document& doc, const std::string& fileName, std::string* error) {
  ParseLimits limits;
  limits.maxBytes = kMaxContentBytes;
  limits.comments = true;
  std::string why;
  if (doc.Parse(text, &why, limits)) return true;
  if (error) *error = fileName + ": " + why;
  return false;
}

}  // namespace ridgeline::json
