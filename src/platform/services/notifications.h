#pragma once
// Local notifications: channels, scheduling, cancel-all and the permission to post them.

#include <string>

namespace ridgeline {

struct NotificationChannel {
  std::string id, name, description;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  virtual bool HasPermission() const = 0;
  virtual void RequestPermission() = 0;
  // Shows `title`/`text` on `channelId` after `delaySeconds`.
  virtual void Schedule(const std::string& channelId, const std::string& title, const std::string& text,
                        long delaySeconds) = 0;
  virtual void CancelAll() = 0;
};

}  // namespace ridgeline
