/*
 * Takes write access to a folder away for the life of an object. The constructor tries a read-only
 * bind mount first and falls back to file modes; the flags record which way was taken, and
 * MakeWritable and the destructor undo that one.
 */
#include "support/read_only_folder.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ridgeline::test {

bool PrivateMounts() {
  static const bool ok = [] {
    if (unshare(CLONE_NEWNS) != 0) return false;
    // Private propagation keeps the later bind mounts from spreading to the namespace this one was
    // copied from.
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  return ok;
}

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
  if (PrivateMounts() && mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0) {
    mounted_ = true;
    // A bind mount takes its read-only flag in a second, remounting call.
    readOnly_ = mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    return;
  }
  if (geteuid() == 0) return;  // chmod does not stop root
  chmodded_ = chmod(folder_.c_str(), 0555) == 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    if (entry.is_regular_file()) chmod(entry.path().c_str(), 0444);
  readOnly_ = chmodded_;
}

bool ReadOnlyFolder::MakeWritable() {
  if (mounted_) return mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND, nullptr) == 0;
  if (!chmodded_) return false;
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    if (entry.is_regular_file()) chmod(entry.path().c_str(), 0644);
  return chmod(folder_.c_str(), 0755) == 0;
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  if (chmodded_) MakeWritable();
}

}  // namespace ridgeline::test
