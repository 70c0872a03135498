/*
 * Steers a gravity-free rigid body towards a wanted camera pose. Each fixed step
 * getTargetTransforms works out the pose from the vehicle's body, and FixedUpdate turns the
 * remaining gap into velocity and spin; resetCamera jumps there instead. In third person, working
 * out the pose also advances the speed effects, which move the same offset the pose is built from.
 * CameraOffset and CameraAngleFix act by writing the camera's public offsets and angle.
 */
#include "vehicle/rovan_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/engine.h"
#include "vehicle/rovan_body.h"
#include "vehicle/rovan_player.h"

namespace ridgeline {

namespace {

// Heading in degrees from 0 up to 360: +z gives 0, +x gives 90 and -x gives 270. A vertical or
// zero direction has no heading and gives 0.
float YawOf(const Vec3& dir) {
  if (glm::length(Vec3(dir.x, 0, dir.z)) < 1e-6f) return 0.0f;
  float yaw = std::atan2(dir.x, dir.z) * kRad2Deg;
  return yaw < 0 ? yaw + 360.0f : yaw;
}

// q and -q are the same rotation, so b is negated when needed to blend along the shorter way. The
// blend shortens the quaternion, hence the normalize.
Quat Nlerp(Quat a, Quat b, float t) {
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(a * (1.0f - t) + b * t);
}

}  // namespace

// The world-space turn that leads from b to a. The sign flip keeps its w at or above zero, so the
// angle FixedUpdate takes from it is at most 180 degrees.
Quat RovanCamera::getShortestRotation(const Quat& a, const Quat& b) {
  Quat bb = glm::dot(a, b) < 0 ? -b : b;
  return a * glm::inverse(bb);
}

// The source counts as its own child, so a hit on the target itself also matches.
bool RovanCamera::isChildOf(const SceneObject* source, const SceneObject* target) {
  for (const SceneObject* o = source; o; o = o->Parent())
    if (o == target) return true;
  return false;
}

void RovanCamera::Start() {
  RigidBody* rb = Object().GetComponentInChildren<RigidBody>();
  if (!rb) rb = Object().AddComponent<RigidBody>();
  rb->SetKinematic(false);
  rb->SetUseGravity(false);
  rb->SetDrag(0);
  rb->SetAngularDrag(0);
  cameraBody = rb;
  // ApplySpeedEffects moves thirdPersonOffsetEnd.z, so the resting distance is kept apart here for
  // it to ease from.
  offsetEndZ = thirdPersonOffsetEnd.z;
}

void RovanCamera::FixedUpdate() {
  RovanPlayer* car = carController.get();
  RigidBody* cam = cameraBody.get();
  if (!car || !cam) return;
  const float dt = GetEngine().GetTime().fixedDeltaTime;
  // Copied each step so that camera and vehicle are smoothed alike between physics steps; a
  // mismatch would show as jitter.
  if (RigidBody* vb = car->getPhysicsBody()) cam->SetInterpolation(vb->Interpolation());
  Vec3 p;
  Quat q;
  getTargetTransforms(p, q, false);
  float posRate = 0, rotRate = 0;
  if (viewMode == CAMERA_MODE::TopDown) {
    posRate = rotRate = topDownSpeed;
  } else if (viewMode == CAMERA_MODE::ThirdPerson) {
    posRate = thirdPersonPositionSpeed;
    rotRate = thirdPersonRotationSpeed;
  }
  // At a rate of 1/dt the velocity closes the whole gap in one step, and more would overshoot.
  // With dt = 0.02 the limit is 50.
  posRate = std::clamp(posRate, 0.0f, 1.0f / dt);
  rotRate = std::clamp(rotRate, 0.0f, 1.0f / dt);
  cam->SetVelocity((p - Object().Position()) * posRate);
  Quat d = getShortestRotation(q, Object().Rotation());
  float angle = 2.0f * std::acos(std::clamp(d.w, -1.0f, 1.0f));
  Vec3 axis(d.x, d.y, d.z);
  float s = glm::length(axis);
  // With almost no turn left the axis has no length to divide by, so the spin is set to zero.
  cam->SetAngularVelocity(s > 1e-6f ? axis / s * angle * rotRate : Vec3(0.0f));
}

// Obstacles exclude tagged objects, the vehicle's own hierarchy and everything under its
// tempContainer, so the vehicle cannot pull the camera in on itself.
bool RovanCamera::HitCounts(const SceneObject* hit) const {
  if (!hit) return false;
  if (hit->Tag() == "cameraIgnore") return false;
  const RovanPlayer* car = carController.get();
  if (car && isChildOf(hit, &car->Object())) return false;
  if (car && car->tempContainer && isChildOf(hit, car->tempContainer.get())) return false;
  return true;
}

void RovanCamera::getTargetTransforms(Vec3& position, Quat& rotation, bool ignoreSpeed) {
  // The present pose is the answer for the early returns, so a camera without a vehicle body stays
  // put.
  position = Object().Position();
  rotation = Object().Rotation();
  RovanPlayer* car = carController.get();
  RigidBody* rb = car ? car->getPhysicsBody() : nullptr;
  if (!rb) return;
  const Vec3 B = rb->Object().Position();
  const float dt = GetEngine().GetTime().fixedDeltaTime;
  if (viewMode == CAMERA_MODE::TopDown) {
    rotation = EulerDegrees(topDownAngle.x, topDownAngle.y, topDownAngle.z);
    position = B + (rotation * Vec3(0, 0, -1)) * topDownDistance;
    return;
  }
  if (viewMode != CAMERA_MODE::ThirdPerson) return;
  const Vec3 v = rb->Velocity();
  const float s = glm::length(v);
  // Must precede the use of thirdPersonOffsetEnd below. Each third-person call, resetCamera's
  // included, eases the effects one step further.
  ApplySpeedEffects(s);
  float t = 1.0f;
  // With a limit of 50, speed 25 turns halfway to the travel heading and a standstill keeps the
  // current one; ignoreSpeed turns all the way.
  if (interpolationUpToSpeed > 0 && !ignoreSpeed)
    t = std::clamp(std::fabs(s) / interpolationUpToSpeed, 0.0f, 1.0f);
  const Vec3 vn = s > 1e-5f ? v / s : Vec3(0.0f);
  const Vec3 fwd = rb->Object().Forward();
  // Below speed 1 the heading leans back to the nose, since the direction of a nearly still body
  // is mostly noise.
  const Vec3 dir = fwd + (vn - fwd) * std::min(s, 1.0f);
  const float yaw = YawOf(dir);
  const float currentYaw = YawOf(Object().Forward());
  // Already holds the wanted tilt and roll, so the blend delays only the heading.
  const Quat q1 = EulerDegrees(thirdPersonAngle.x, currentYaw, thirdPersonAngle.z);
  const Quat q2 = EulerDegrees(thirdPersonAngle.x, thirdPersonAngle.y + yaw, thirdPersonAngle.z);
  const float blend = std::clamp(isGameOver ? gameOverRotationSpeed * dt : t, 0.0f, 1.0f);
  rotation = Nlerp(q1, q2, blend);
  // Distance and sideways shift follow the view, but height is along world up and so does not
  // change with the camera's tilt.
  const Vec3 o = (rotation * Vec3(0, 0, 1)) * thirdPersonOffsetEnd.z +
                 Vec3(0, 1, 0) * thirdPersonOffsetEnd.y + (rotation * Vec3(1, 0, 0)) * thirdPersonOffsetEnd.x;
  const float L = glm::length(o);
  const Vec3 on = L > 1e-5f ? o / L : Vec3(0.0f);
  const Vec3 P = B + thirdPersonOffsetStart;
  float nearest = std::numeric_limits<float>::infinity();
  if (PhysicsSystem* ps = PhysicsSystem::Of(*this); ps && L > 1e-5f) {
    for (const RaycastHit& h : ps->RaycastAll(P, on, L, QueryTriggers::Collide)) {
      if (h.isTrigger || !HitCounts(h.object)) continue;
      nearest = std::min(nearest, h.distance);
    }
  }
  // With a skin of 0.1, a hit at 2.0 puts the camera at 1.9, and a hit at 0.05 puts it at 0.1,
  // still in front of the ray's start.
  if (std::isfinite(nearest))
    position = P + on * std::max(nearest - thirdPersonSkinWidth, thirdPersonSkinWidth);
  else
    position = P + o;
}

void RovanCamera::ApplySpeedEffects(float v) {
  const float dt = GetEngine().GetTime().fixedDeltaTime;
  const float k = std::clamp(fieldOfViewSpeed * dt, 0.0f, 1.0f);
  // Reaches its cap of 20 at a speed of about 13.3: the view goes from 60 to 80 degrees and a
  // resting z of -3 moves to about -1.67.
  const float a = std::clamp(1.5f * v, 0.0f, 20.0f);
  if (Camera* c = Object().GetComponent<Camera>()) c->fieldOfView += (60.0f + a - c->fieldOfView) * k;
  thirdPersonOffsetEnd.z += (offsetEndZ + a / 15.0f - thirdPersonOffsetEnd.z) * k;
  // The target is 0 up to speed 6 and 1 from speed 36.
  speedDelta += (std::clamp(v / 30.0f - 0.2f, 0.0f, 1.0f) - speedDelta) * k;
  if (speedLines) {
    speedLines->SetFloat("_SpeedLinesRemap", 1.0f - 0.125f * speedDelta);
    speedLines->SetFloat("_SpeedLinesRadialScale", 0.7f - 0.5f * speedDelta);
  }
}

void RovanCamera::resetCamera() {
  Vec3 p;
  Quat q;
  getTargetTransforms(p, q, true);
  // Object and rigid body get the same pose, so the physics side does not keep the old one.
  Object().SetPositionAndRotation(p, q);
  if (RigidBody* rb = cameraBody.get()) {
    rb->SetPosition(p);
    rb->SetRotation(q);
  }
}

void RovanCamera::GameOverView() {
  isGameOver = true;
  // Without this, ApplySpeedEffects would ease z back to the driving distance.
  offsetEndZ = thirdPersonOffsetEndGameOver.z;
  thirdPersonOffsetEnd = thirdPersonOffsetEndGameOver;
  thirdPersonAngle = thirdPersonAngleGameOver;
}

// The camera copies its resting distance from the end offset in its own Start, so end.z sets that
// distance only when this runs first.
void CameraOffset::Start() {
  if (RovanCamera* cam = GetEngine().FindComponent<RovanCamera>()) {
    cam->thirdPersonOffsetStart = start;
    cam->thirdPersonOffsetEnd = end;
  }
}

void CameraAngleFix::Start() {
  if (!camera) camera = GetEngine().FindComponent<RovanCamera>();
  if (!body) body = GetEngine().FindComponent<RovanBody>();
  if (camera) defaultAngle = camera->thirdPersonAngle.x;
  started_ = true;
}

void CameraAngleFix::Update() {
  RovanCamera* cam = camera.get();
  RovanBody* b = body.get();
  if (!cam || !b) return;
  // In the air the angle is held, since the body's pitch then says nothing about the slope.
  if (const RovanPlayer* p = b->getParentPlayer(); p && p->inAir()) return;
  const float pitch = b->getPitchAngle();
  // Nose up past 20 degrees flattens the view to 10, nose down past 20 tilts it to 60, and
  // anything between returns to defaultAngle.
  const float target = pitch < -20.0f ? 10.0f : (pitch > 20.0f ? 60.0f : defaultAngle);
  cam->thirdPersonAngle.x =
      SmoothDamp(cam->thirdPersonAngle.x, target, velocity, smoothTime,
                 std::numeric_limits<float>::infinity(), GetEngine().GetTime().deltaTime);
}

void CameraAngleFix::OnDisable() {
  // Before Start has run, defaultAngle does not yet hold the camera's angle and would overwrite
  // it.
  if (started_ && camera) camera->thirdPersonAngle.x = defaultAngle;
}

}  // namespace ridgeline
