/*
 * Holds one program-wide table of builders keyed by entry point; builders must be registered
 * before the menu is built, and running an entry with no builder, or an empty one, does nothing.
 */
#include "content/screens/menu_entry_points.h"

#include <map>

namespace ridgeline::screens {

namespace {

std::map<MenuEntry, MenuEntryBuilder>& Entries() {
  static std::map<MenuEntry, MenuEntryBuilder> entries;
  return entries;
}

}  // namespace

void RegisterMenuEntry(MenuEntry entry, MenuEntryBuilder build) { Entries()[entry] = std::move(build); }

bool HasMenuEntry(MenuEntry entry) { return Entries().count(entry) != 0; }

void ClearMenuEntries() { Entries().clear(); }

void BuildMenuEntry(MenuEntry entry, const MenuEntryContext& context) {
  auto it = Entries().find(entry);
  if (it != Entries().end() && it->second) it->second(context);
}

}  // namespace ridgeline::screens
