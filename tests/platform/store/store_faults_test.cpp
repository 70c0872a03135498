// Faults of the machine around the store: a full disk, a lock held by another process, a read-only
// folder. The disk and the folder are real: a small tmpfs and a read-only bind mount in a mount namespace
// of this test process (each test runs in a process of its own). Where the namespace cannot be made
// (no CAP_SYS_ADMIN) the read-only folder falls back to chmod, which only stops a user that is not root;
// what cannot be simulated is skipped with the reason.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/log.h"
#include "platform/store/key_value_store.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"

namespace ridgeline {
namespace {

// Short waits: the retries are what is tested, not the two seconds of the game's own setting.
const StoreOpenOptions kQuick{3, std::chrono::milliseconds(100), std::chrono::milliseconds(150),
                              std::chrono::milliseconds(0), std::chrono::milliseconds(20)};

class StoreFaults : public ::testing::Test {
 protected:
  ~StoreFaults() override {
    readOnly_.reset();
    if (mounted_) umount2(dir.path().c_str(), MNT_DETACH);
  }
  std::filesystem::path File() const { return dir.path() / "prefs.db"; }

  // Saves one known value and closes the store cleanly.
  void StoreProgress() {
    auto store = KeyValueStore::Open(File());
    ASSERT_EQ(store->Health(), StoreHealth::Saving);
    ASSERT_TRUE(store->SetString("data", kProgress));
    ASSERT_TRUE(store->SetInt("sessionCount", 12));
  }
  // The file as it is now, to prove nothing touched it.
  std::string Bytes() const {
    std::ifstream in(File(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void ExpectKeptInPlace() {
    EXPECT_TRUE(std::filesystem::exists(File()));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
  }

  bool MountSmallDisk() {
    if (!test::PrivateMounts()) return false;
    mounted_ = mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=256k") == 0;
    return mounted_;
  }
  void FillDisk() {
    std::ofstream fill(dir.path() / "filler", std::ios::binary);
    std::string block(4096, 'x');
    while (fill.write(block.data(), block.size()) && fill.flush()) {
    }
  }
  void FreeDisk() { std::filesystem::remove(dir.path() / "filler"); }

  // Nobody, not even root, may write the folder any more; false when that cannot be arranged here.
  bool MakeReadOnly() {
    readOnly_.emplace(dir.path());
    return readOnly_->ReadOnly();
  }
  // Undoes MakeReadOnly while the test runs.
  bool MakeWritable() { return readOnly_ && readOnly_->MakeWritable(); }

  static constexpr const char* kProgress = R"({"player":{"money":4200}})";
  test::TempDir dir;

 private:
  bool mounted_ = false;  // the small disk
  std::optional<test::ReadOnlyFolder> readOnly_;
};

TEST_F(StoreFaults, AFullDiskAtOpenKeepsTheStoreAndRunsOnWhatItReads) {
  if (!MountSmallDisk()) GTEST_SKIP() << "no mount namespace here (needs CAP_SYS_ADMIN) to make a small disk";
  StoreProgress();
  const std::string before = Bytes();
  FillDisk();
  log::ClearRecent();
  std::string told;
  {
    auto store = KeyValueStore::Open(File(), kQuick);
    store->SetNoticeHandler([&](const std::string& n) { told = n; });
    EXPECT_FALSE(store->MovedAside().has_value());
    EXPECT_EQ(store->Health(), StoreHealth::ReadOnly);
    EXPECT_EQ(store->GetString("data"), kProgress);  // the progress is there to play with
    EXPECT_EQ(store->GetInt("sessionCount"), 12);
    EXPECT_NE(told.find("cannot be saved"), std::string::npos) << told;
    EXPECT_EQ(told, store->Notice());
    EXPECT_NE(log::RecentText().find("disk I/O error"), std::string::npos) << log::RecentText();
    // Playing on: writes are not saved, and say so, but the session sees them.
    EXPECT_FALSE(store->SetInt("sessionCount", 13));
    EXPECT_EQ(store->GetInt("sessionCount"), 13);
  }
  ExpectKeptInPlace();
  EXPECT_EQ(Bytes(), before);
  FreeDisk();
  auto store = KeyValueStore::Open(File(), kQuick);
  EXPECT_EQ(store->Health(), StoreHealth::Saving);
  EXPECT_TRUE(store->Notice().empty());
  EXPECT_EQ(store->GetString("data"), kProgress);
  EXPECT_EQ(store->GetInt("sessionCount"), 12);
}

TEST_F(StoreFaults, AWriteOntoAFullDiskFailsLoudlyAndKeepsTheOldValue) {
  if (!MountSmallDisk()) GTEST_SKIP() << "no mount namespace here (needs CAP_SYS_ADMIN) to make a small disk";
  StoreProgress();
  auto store = KeyValueStore::Open(File(), kQuick);
  ASSERT_EQ(store->Health(), StoreHealth::Saving);
  std::string told;
  store->SetNoticeHandler([&](const std::string& n) { told = n; });
  EXPECT_TRUE(told.empty());
  FillDisk();
  EXPECT_FALSE(store->SetString("data", std::string(512 * 1024, 'p')));
  EXPECT_EQ(store->GetString("data"), kProgress);
  EXPECT_NE(told.find("could not be saved"), std::string::npos) << told;
  FreeDisk();
  EXPECT_TRUE(store->SetString("data", "after"));
  store.reset();
  EXPECT_EQ(KeyValueStore::Open(File())->GetString("data"), "after");
}

// Another process holds the store locked, as a second copy of the game in the middle of a long write.
class LockHolder {
 public:
  // Holds an exclusive lock on `file` from when the constructor returns until `holdFor` has passed (or
  // the holder is destroyed).
  LockHolder(const std::filesystem::path& file, std::chrono::milliseconds holdFor) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      sqlite3* db = nullptr;
      sqlite3_open(file.c_str(), &db);
      int rc = sqlite3_exec(db,
                            "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                            "INSERT INTO prefs(key, kind, value) VALUES('lockedBy', 0, 1);",
                            nullptr, nullptr, nullptr);
      char ok = rc == SQLITE_OK ? '1' : '0';
      (void)!write(ready[1], &ok, 1);
      usleep(static_cast<useconds_t>(holdFor.count() * 1000));
      _exit(0);  // the transaction dies with the process: never committed
    }
    close(ready[1]);
    char ok = '0';
    locked_ = read(ready[0], &ok, 1) == 1 && ok == '1';
    close(ready[0]);
  }
  ~LockHolder() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  bool Locked() const { return locked_; }

 private:
  pid_t pid_ = -1;
  bool locked_ = false;
};

TEST_F(StoreFaults, ALockHeldPastTheRetriesKeepsTheStoreAndRunsOnWhatItReads) {
  StoreProgress();
  const std::string before = Bytes();
  {
    LockHolder holder(File(), std::chrono::seconds(30));
    ASSERT_TRUE(holder.Locked());
    log::ClearRecent();
    auto store = KeyValueStore::Open(File(), kQuick);
    EXPECT_FALSE(store->MovedAside().has_value());
    EXPECT_NE(store->Health(), StoreHealth::Saving);
    EXPECT_EQ(store->GetString("data"), kProgress);
    EXPECT_FALSE(store->Notice().empty());
    EXPECT_NE(log::RecentText().find("try 3 of 3"), std::string::npos) << log::RecentText();
    EXPECT_NE(log::RecentText().find("locked"), std::string::npos) << log::RecentText();
    EXPECT_FALSE(store->SetString("data", "lost"));
  }
  ExpectKeptInPlace();
  EXPECT_EQ(Bytes(), before);
  auto store = KeyValueStore::Open(File(), kQuick);
  EXPECT_EQ(store->Health(), StoreHealth::Saving);
  EXPECT_EQ(store->GetString("data"), kProgress);
  EXPECT_FALSE(store->HasKey("lockedBy"));
}

TEST_F(StoreFaults, ALockReleasedWhileRetryingOpensNormally) {
  StoreProgress();
  // Held across the first try (100 ms) into the pause; the second or third try gets the store.
  LockHolder holder(File(), std::chrono::milliseconds(180));
  ASSERT_TRUE(holder.Locked());
  auto store = KeyValueStore::Open(File(), kQuick);
  EXPECT_EQ(store->Health(), StoreHealth::Saving);
  EXPECT_TRUE(store->Notice().empty());
  EXPECT_EQ(store->GetString("data"), kProgress);
  EXPECT_TRUE(store->SetString("data", "saved"));
}

TEST_F(StoreFaults, AReadOnlyFolderLoadsTheProgressAndSaysItCannotSave) {
  StoreProgress();
  const std::string before = Bytes();
  if (!MakeReadOnly())
    GTEST_SKIP() << "running as root without a mount namespace: cannot make a read-only folder";
  {
    auto store = KeyValueStore::Open(File(), kQuick);
    EXPECT_EQ(store->Health(), StoreHealth::ReadOnly);
    EXPECT_FALSE(store->MovedAside().has_value());
    EXPECT_EQ(store->GetString("data"), kProgress);
    EXPECT_EQ(store->GetInt("sessionCount"), 12);
    EXPECT_NE(store->Notice().find("cannot be saved"), std::string::npos) << store->Notice();
    EXPECT_FALSE(store->SetInt("sessionCount", 13));
    EXPECT_FALSE(store->DeleteAll());
    EXPECT_EQ(store->GetInt("sessionCount"), 0);  // this session cleared it; the file did not change
  }
  ExpectKeptInPlace();
  EXPECT_EQ(Bytes(), before);
}

TEST_F(StoreFaults, WhatCannotBeReadAtAllRunsInMemoryAndMovesNothing) {
  // A folder where the file should be: not a broken store, and not to be moved.
  std::filesystem::create_directories(File());
  auto store = KeyValueStore::Open(File(), kQuick);
  EXPECT_EQ(store->Health(), StoreHealth::MemoryOnly);
  EXPECT_FALSE(store->MovedAside().has_value());
  EXPECT_TRUE(std::filesystem::is_directory(File()));
  EXPECT_NE(store->Notice().find("cannot be read"), std::string::npos) << store->Notice();
  EXPECT_FALSE(store->SetInt("a", 1));
  EXPECT_EQ(store->GetInt("a"), 1);
}

TEST_F(StoreFaults, OnlyAProvenBrokenFileIsMovedAside) {
  struct Case {
    const char* what;
    const char* sql;  // run on a fresh database at File(); "" writes garbage instead
  };
  for (const Case& c : {Case{"not a database", ""},
                        Case{"a table of another shape", "CREATE TABLE prefs (name TEXT, score INTEGER);"}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    if (*c.sql) {
      sqlite3* db = nullptr;
      sqlite3_open(File().c_str(), &db);
      sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr);
      sqlite3_close(db);
    } else {
      std::ofstream(File(), std::ios::binary) << std::string(8192, 'z');
    }
    auto store = KeyValueStore::Open(File(), kQuick);
    ASSERT_TRUE(store->MovedAside().has_value());
    EXPECT_TRUE(std::filesystem::exists(*store->MovedAside()));
    EXPECT_EQ(store->Health(), StoreHealth::Saving);
    EXPECT_TRUE(store->SetInt("fresh", 1));
  }
}

// A fault that ends while the game runs: what the session changed meanwhile reaches the file, the notice
// clears and the log says so.
TEST_F(StoreFaults, WhatCouldNotBeWrittenIsWrittenOnceTheFaultEnds) {
  struct Case {
    const char* fault;
    std::function<bool()> start;  // false: cannot be arranged here
    std::function<void()> end;
  };
  std::unique_ptr<LockHolder> holder;
  const Case cases[] = {
      {"a read-only folder", [&] { return MakeReadOnly(); }, [&] { ASSERT_TRUE(MakeWritable()); }},
      {"a lock held by another process",
       [&] {
         holder = std::make_unique<LockHolder>(File(), std::chrono::seconds(30));
         return holder->Locked();
       },
       [&] { holder.reset(); }},
      {"a full disk",
       [&] {
         if (!MountSmallDisk()) return false;
         StoreProgress();
         FillDisk();
         return true;
       },
       [&] { FreeDisk(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    StoreProgress();
    if (!c.start()) {
      std::cout << "skipped " << c.fault << ": cannot be arranged here\n";
      continue;
    }
    auto store = KeyValueStore::Open(File(), kQuick);
    std::vector<std::string> told;
    store->SetNoticeHandler([&](const std::string& n) { told.push_back(n); });
    const long failedBefore = store->FailedWrites();
    EXPECT_FALSE(store->SetString("data", R"({"player":{"money":5000}})"));
    EXPECT_FALSE(store->SetInt("sessionCount", 13));
    EXPECT_FALSE(store->DeleteKey("gone"));
    EXPECT_EQ(store->FailedWrites(), failedBefore + 3)
        << "each failed save counts, for the screen to tell again";
    EXPECT_FALSE(store->Notice().empty());
    EXPECT_FALSE(store->ResumeIfDue()) << "still broken";
    EXPECT_EQ(store->Pending(), 3u);

    c.end();
    log::ClearRecent();
    EXPECT_TRUE(store->ResumeIfDue());
    EXPECT_EQ(store->Health(), StoreHealth::Saving);
    EXPECT_TRUE(store->Notice().empty());
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), "") << "the notice is taken back";
    EXPECT_EQ(store->Pending(), 0u);
    EXPECT_NE(log::RecentText().find("can be written again"), std::string::npos) << log::RecentText();
    EXPECT_TRUE(store->SetInt("later", 1));
    store.reset();
    auto reread = KeyValueStore::Open(File(), kQuick);
    EXPECT_EQ(reread->GetString("data"), R"({"player":{"money":5000}})");
    EXPECT_EQ(reread->GetInt("sessionCount"), 13);
    EXPECT_EQ(reread->GetInt("later"), 1);
    EXPECT_FALSE(reread->HasKey("gone"));
    EXPECT_FALSE(reread->HasKey("lockedBy"));
    reread.reset();
    ExpectKeptInPlace();
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      std::filesystem::remove_all(entry);
  }
}

TEST_F(StoreFaults, AStoreThatCouldNotReadItsFileNeverWritesOverIt) {
  // The file is there but cannot be read (here: a folder in its place): the session's fresh progress
  // must not replace it, however often it tries.
  std::filesystem::create_directories(File());
  auto store = KeyValueStore::Open(File(), kQuick);
  ASSERT_EQ(store->Health(), StoreHealth::MemoryOnly);
  EXPECT_FALSE(store->SetString("data", "{}"));
  EXPECT_FALSE(store->ResumeIfDue());
  EXPECT_FALSE(store->ResumeIfDue());
  EXPECT_EQ(store->Health(), StoreHealth::MemoryOnly);
  EXPECT_TRUE(std::filesystem::is_directory(File()));
  EXPECT_FALSE(store->Notice().empty());
}

TEST_F(StoreFaults, ANewPlayerInAReadOnlyFolderIsSavedOnceItOpens) {
  // No store yet and nothing to lose: once the folder can be written, the session's progress goes in.
  if (!MakeReadOnly())
    GTEST_SKIP() << "running as root without a mount namespace: cannot make a read-only folder";
  auto store = KeyValueStore::Open(File(), kQuick);
  ASSERT_EQ(store->Health(), StoreHealth::MemoryOnly);
  EXPECT_FALSE(store->SetString("data", kProgress));
  EXPECT_FALSE(std::filesystem::exists(File()));
  ASSERT_TRUE(MakeWritable());
  EXPECT_TRUE(store->ResumeIfDue());
  EXPECT_TRUE(store->Notice().empty());
  store.reset();
  EXPECT_EQ(KeyValueStore::Open(File(), kQuick)->GetString("data"), kProgress);
}

TEST_F(StoreFaults, TriesAgainOnlyAsOftenAsAskedWhileTheFaultLasts) {
  StoreProgress();
  if (!MakeReadOnly())
    GTEST_SKIP() << "running as root without a mount namespace: cannot make a read-only folder";
  StoreOpenOptions rarely = kQuick;
  rarely.resumeEvery = std::chrono::hours(1);
  auto store = KeyValueStore::Open(File(), rarely);
  ASSERT_EQ(store->Health(), StoreHealth::ReadOnly);
  ASSERT_TRUE(MakeWritable());
  // Writable now, but not due: the write stays pending instead of opening the file on every save.
  EXPECT_FALSE(store->SetInt("sessionCount", 14));
  EXPECT_FALSE(store->ResumeIfDue());
  EXPECT_EQ(store->Health(), StoreHealth::ReadOnly);
  EXPECT_EQ(store->GetInt("sessionCount"), 14);
}

}  // namespace
}  // namespace ridgeline
