/*
 * Checks how a language code is taken from a system locale name, and how texts missing in one
 * language come from English.
 */
#include <gtest/gtest.h>

#include "platform/services/localization.h"

namespace ridgeline {
namespace {

TEST(LocaleTest, TheLanguageIsTheLocalesFirstPart) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // The code is lowercased and ends at the first separator. "C" and "POSIX" name no language, and
  // a single letter or a path-like name gives an empty result.
  for (Case c : {Case{"de_DE.UTF-8", "de"}, Case{"pt-BR", "pt"}, Case{"RU_ru", "ru"}, Case{"fr", "fr"},
                 Case{"es_ES@euro", "es"}, Case{"C", ""}, Case{"C.UTF-8", ""}, Case{"POSIX", ""},
                 Case{"", ""}, Case{"e", ""}, Case{"../de", ""}})
    EXPECT_EQ(Localization::LanguageOfLocale(c.locale), c.language) << c.locale;
}

TEST(LocaleTest, AnUnknownLanguageFallsBackToEnglishKeyByKey) {
  Localization l;
  l.AddTable("en", {{"play", "PLAY"}, {"ok", "OK"}});
  l.AddTable("de", {{"play", "SPIELEN"}});
  EXPECT_TRUE(l.HasTable("de"));
  EXPECT_FALSE(l.HasTable("xx"));
  l.SetLanguage("de");
  EXPECT_EQ(l.Text("play"), "SPIELEN");
  EXPECT_EQ(l.Text("ok"), "OK");
}

}  // namespace
}  // namespace ridgeline
