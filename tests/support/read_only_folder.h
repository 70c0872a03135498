#pragma once

#include <filesystem>

namespace ridgeline::test {

// Makes a folder read-only for this test process, root included: a read-only bind mount in a mount
// namespace of the process's own (needs CAP_SYS_ADMIN), else chmod, which stops only a user that is not
// root. Undone when the object dies.
// Gives this process a mount namespace of its own, once; false where that is not allowed.
bool PrivateMounts();

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::filesystem::path folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  // False when it could not be arranged here (the caller skips, saying why).
  bool ReadOnly() const { return readOnly_; }
  // Writable again while the object lives, as a folder that comes back; true when that worked.
  bool MakeWritable();

 private:
  std::filesystem::path folder_;
  bool mounted_ = false, chmodded_ = false, readOnly_ = false;
};

}  // namespace ridgeline::test
