/*
 * Follows the banner about failed saves through its states, using a real store on disk. Start
 * opens the store in a folder that may be read-only, hands it to the engine through the services
 * and builds the banner; the tests then write to the store, run frames and read what is shown. The
 * notice learns of trouble from the store alone, so no test tells it that a save failed.
 */
#include "shell/save_notice.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/engine.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"

namespace ridgeline {
namespace {

using Showing = SaveNotice::Showing;

// A store in a folder that is made read-only and writable again while the banner watches it.
class SaveNoticeTest : public ::testing::Test {
 protected:
  void Start(bool readOnly) {
    // Creates the file while the folder can still be written. The temporary store is gone at the
    // end of this statement, before the folder is locked.
    KeyValueStore::Open(dir.path() / "prefs.db")->SetString("data", "{}");
    if (readOnly) {
      folder = std::make_unique<test::ReadOnlyFolder>(dir.path());
      if (!folder->ReadOnly())
        GTEST_SKIP() << "cannot make a read-only folder here (root, no mount namespace)";
    }
    StoreOpenOptions quick;
    // One attempt without pauses makes the open fail over at once, and a resume interval of zero
    // makes ResumeIfDue due on every call.
    quick.attempts = 1;
    quick.retryPause = std::chrono::milliseconds(0);
    quick.resumeEvery = std::chrono::milliseconds(0);
    store = KeyValueStore::Open(dir.path() / "prefs.db", quick);
    services.store = store.get();
    engine.SetServices(&services);
    SceneObject* root = engine.CreateObject("SaveNoticeCanvas");
    SceneObject* banner = engine.CreateObject("SaveNotice", root);
    notice = root->AddComponent<SaveNotice>();
    notice->banner = banner;
    notice->message = banner->AddComponent<ui::Text>();
    notice->problemSeconds = 10;
    notice->recoveredSeconds = 4;
    // The notice sits on the parent object, so hiding the banner does not switch off the component
    // that has to show it again.
    banner->SetActive(false);
  }
  void Run(float seconds) {
    for (int i = 0, n = int(std::lround(seconds * 50)); i < n; ++i) engine.Frame(0.02f);
  }
  bool Shown() const { return notice->banner->ActiveSelf(); }

  // The reverse order of destruction closes the store first, then ends the read-only folder, and
  // removes the directory last.
  test::TempDir dir;
  std::unique_ptr<test::ReadOnlyFolder> folder;
  std::unique_ptr<KeyValueStore> store;
  Services services;
  Engine engine;
  SaveNotice* notice = nullptr;
};

TEST_F(SaveNoticeTest, TellsAtStartGoesAfterAWhileAndComesBackAtEachFailedSave) {
  Start(true);
  Run(0.1f);
  ASSERT_EQ(notice->State(), Showing::Problem);
  EXPECT_TRUE(Shown());
  EXPECT_NE(notice->message->GetText().find("cannot be saved"), std::string::npos);
  // Paused worlds (time scale 0) do not hold it on screen.
  engine.GetTime().timeScale = 0.0f;
  // Just longer than the 10 s of problemSeconds.
  Run(10.5f);
  engine.GetTime().timeScale = 1.0f;
  EXPECT_FALSE(Shown()) << "timed";
  Run(1.0f);
  EXPECT_FALSE(Shown()) << "nothing new failed";
  EXPECT_FALSE(store->SetInt("sessionCount", 2));
  Run(0.1f);
  EXPECT_TRUE(Shown()) << "the next failed save tells again";
  notice->Dismiss();
  Run(0.5f);
  EXPECT_FALSE(Shown()) << "closed by the player";
  EXPECT_FALSE(store->SetInt("sessionCount", 3));
  Run(0.1f);
  EXPECT_TRUE(Shown()) << "closing does not silence the next failure";
}

TEST_F(SaveNoticeTest, SaysOnceThatSavingWorksAgain) {
  Start(true);
  Run(0.1f);
  ASSERT_EQ(notice->State(), Showing::Problem);
  EXPECT_FALSE(store->SetInt("sessionCount", 5));
  ASSERT_TRUE(folder->MakeWritable());
  EXPECT_TRUE(store->ResumeIfDue());
  Run(0.1f);
  EXPECT_EQ(notice->State(), Showing::Recovered);
  EXPECT_TRUE(Shown());
  EXPECT_NE(notice->message->GetText().find("saved again"), std::string::npos);
  // Just longer than the 4 s of recoveredSeconds.
  Run(4.5f);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(store->SetInt("sessionCount", 6));
  Run(1.0f);
  EXPECT_FALSE(Shown()) << "saves that work say nothing";
}

TEST_F(SaveNoticeTest, AStoreThatSavesShowsNothing) {
  Start(false);
  EXPECT_TRUE(store->SetInt("sessionCount", 1));
  Run(1.0f);
  EXPECT_EQ(notice->State(), Showing::Nothing);
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace ridgeline
