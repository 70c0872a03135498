/*
 * Checks that what goes into a KeyValueStore comes back out of its file. The fixture supplies a
 * path in a temporary folder; a test writes through one store, then opens the same path again and
 * reads through the new one, so the answers come from disk. Two tests go further: one starts from
 * a file of garbage, the other kills a child process while it writes and inspects the value left
 * behind.
 */
#include "platform/store/key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/base/log.h"
#include "support/temp_dir.h"

namespace ridgeline {
namespace {

class StoreTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir.path() / "prefs.db"; }
  test::TempDir dir;
};

TEST_F(StoreTest, ValuesOfEachKindSurviveReopening) {
  {
    auto store = KeyValueStore::Open(File());
    EXPECT_TRUE(store->SetInt("sessionCount", 3));
    EXPECT_TRUE(store->SetFloat("volume", 0.1f));
    EXPECT_TRUE(store->SetString("data", "{\"a\":\"é\\u0000\"}"));
    EXPECT_TRUE(store->SetString("it's'; DROP TABLE prefs;--", "x"));
  }
  auto store = KeyValueStore::Open(File());
  EXPECT_EQ(store->GetInt("sessionCount"), 3);
  EXPECT_EQ(store->GetFloat("volume"), 0.1f);
  EXPECT_EQ(store->GetString("data"), "{\"a\":\"é\\u0000\"}");
  EXPECT_EQ(store->GetString("it's'; DROP TABLE prefs;--"), "x");
  EXPECT_FALSE(store->MovedAside().has_value());
}

TEST_F(StoreTest, MissingKeysAndOtherKindsAnswerTheFallback) {
  auto store = KeyValueStore::Open(File());
  store->SetString("turningMethod", "1");
  // The stored text "1" is not converted: the key holds a string, so GetInt answers its fallback,
  // 7.
  EXPECT_EQ(store->GetInt("turningMethod", 7), 7);
  EXPECT_EQ(store->GetInt("absent", -1), -1);
  EXPECT_EQ(store->GetString("absent", "zero"), "zero");
  EXPECT_TRUE(store->HasKey("turningMethod"));
  EXPECT_FALSE(store->HasKey("absent"));
}

TEST_F(StoreTest, DeleteAndDeleteAllReachTheFile) {
  {
    auto store = KeyValueStore::Open(File());
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetInt("c", 3);
    store->DeleteKey("a");
  }
  {
    auto store = KeyValueStore::Open(File());
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->List().size(), 2u);
    store->DeleteAll();
  }
  EXPECT_TRUE(KeyValueStore::Open(File())->List().empty());
}

TEST_F(StoreTest, ACorruptFileIsMovedAsideNotDeleted) {
  {
    std::ofstream garbage(File(), std::ios::binary);
    garbage << "this is not a database, just some bytes that used to be one" << std::string(5000, 'x');
  }
  log::ClearRecent();
  auto store = KeyValueStore::Open(File());
  ASSERT_TRUE(store->MovedAside().has_value());
  EXPECT_TRUE(std::filesystem::exists(*store->MovedAside()));
  std::ifstream kept(*store->MovedAside());
  std::string first;
  // Reads up to the first space, enough to show that the moved file still has its old content.
  kept >> first;
  EXPECT_EQ(first, "this");
  EXPECT_NE(log::RecentText().find(store->MovedAside()->string()), std::string::npos);
  EXPECT_NE(log::RecentText().find(File().string()), std::string::npos);
  EXPECT_TRUE(store->SetInt("fresh", 1));
  EXPECT_EQ(KeyValueStore::Open(File())->GetInt("fresh"), 1);
}

// A writer killed mid-stream leaves each key with a whole value it wrote, never a torn one.
TEST_F(StoreTest, AKilledWriterNeverLeavesATornValue) {
  // The leading number tells what the rest must be: Payload(27) is "27:" and then 20027 times 'b',
  // as 27 % 26 is 1. Length and letter change with i, so a mix of two writes would not match.
  auto Payload = [](int i) { return std::to_string(i) + ":" + std::string(20000 + i % 977, 'a' + i % 26); };
  {
    auto store = KeyValueStore::Open(File());
    store->SetString("data", Payload(0));
  }
  for (int round = 0; round < 3; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto store = KeyValueStore::Open(File());
      // The loop has no end, so the child cannot run on into the rest of the test; the signal
      // stops it.
      for (int i = 1;; ++i) store->SetString("data", Payload(i));
    }
    // The rounds wait 30, 50 and 70 ms, so the kill lands at different points of the writing.
    usleep(30000 + round * 20000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    auto store = KeyValueStore::Open(File());
    ASSERT_FALSE(store->MovedAside().has_value());
    std::string text = store->GetString("data");
    // A whole payload from an earlier round, or Payload(0), also passes: the child may die before
    // its first write.
    int n = std::stoi(text.substr(0, text.find(':')));
    EXPECT_EQ(text, Payload(n));
  }
}

}  // namespace
}  // namespace ridgeline
