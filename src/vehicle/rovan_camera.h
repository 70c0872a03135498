#pragma once
// The chase camera. It is a physics body: each step it works out the pose it wants (behind and above
// the vehicle along its direction of travel, pulled in front of obstacles) and gets there through its
// velocity and spin, so it stays interpolated with the vehicle. Speed widens the view, pulls the camera
// in and drives the speed-lines effect.

#include <memory>

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace ridgeline {

class Material;
class RigidBody;
class RovanBody;
class RovanPlayer;

enum class CAMERA_MODE : int { TopDown = 0, ThirdPerson = 1 };

class RovanCamera : public Component {
 public:
  RovanCamera() { ReceiveHooks(kHookFixedUpdate); }
  Ref<RovanPlayer> carController;
  CAMERA_MODE viewMode = CAMERA_MODE::TopDown;
  float topDownDistance = 8.0f;
  Vec3 topDownAngle{45, 0, 0};
  float topDownSpeed = 50.0f;
  Vec3 thirdPersonOffsetStart{0, 0.5f, 0};
  Vec3 thirdPersonOffsetEnd{0, 1, -3};
  Vec3 thirdPersonOffsetEndGameOver{0, 1, -3};
  Vec3 thirdPersonAngle{10, 0, 0};
  float gameOverRotationSpeed = 5.0f;
  Vec3 thirdPersonAngleGameOver{10, 0, 0};
  float thirdPersonSkinWidth = 0.1f;
  float interpolationUpToSpeed = 50.0f;
  float thirdPersonPositionSpeed = 50.0f;
  float thirdPersonRotationSpeed = 50.0f;
  float fieldOfViewSpeed = 5.0f;
  std::shared_ptr<Material> speedLines;

  void getTargetTransforms(Vec3& position, Quat& rotation, bool ignoreSpeed);
  static Quat getShortestRotation(const Quat& a, const Quat& b);
  static bool isChildOf(const SceneObject* source, const SceneObject* target);
  void resetCamera();
  void GameOverView();
  void ApplySpeedEffects(float forwardVelocity);

  bool IsGameOver() const { return isGameOver; }
  float OffsetEndZ() const { return offsetEndZ; }
  float SpeedDelta() const { return speedDelta; }
  RigidBody* CameraBody() const { return cameraBody.get(); }

  void Start() override;
  void FixedUpdate() override;

 private:
  bool HitCounts(const SceneObject* hit) const;
  Ref<RigidBody> cameraBody;
  bool isGameOver = false;
  float offsetEndZ = -3.0f;
  float speedDelta = 0.0f;
};

// Each vehicle's own framing, handed to the camera at start.
class CameraOffset : public Component {
 public:
  Vec3 start{0, 0.5f, 0};
  Vec3 end{0, 1, -3};
  void Start() override;
};

// Tilts the camera down on descents and flattens it on climbs.
class CameraAngleFix : public Component {
 public:
  CameraAngleFix() { ReceiveHooks(kHookUpdate); }
  float smoothTime = 0.5f;
  Ref<RovanCamera> camera;
  Ref<RovanBody> body;
  float defaultAngle = 0.0f;
  float velocity = 0.0f;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  bool started_ = false;
};

}  // namespace ridgeline
