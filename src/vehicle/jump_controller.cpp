#include "vehicle/jump_controller.h"

#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "vehicle/fuel_source.h"
#include "vehicle/rovan_input.h"
#include "vehicle/rovan_player.h"

namespace ridgeline {

void JumpController::Start() {
  Engine& e = GetEngine();
  input = e.FindComponent<RovanInput>();
  fuelSource = e.FindComponent<FuelSource>();
  player = e.FindComponent<RovanPlayer>();
  if (player) rb = player->getPhysicsBody();
}

void JumpController::FixedUpdate() {
  if (!input) return;
  if (fuelSource && !fuelSource->HasFuel()) return;
  if (!player) return;
  if (!rb) rb = player->getPhysicsBody();  // the vehicle may have started after us
  if (!rb) return;
  const float dt = GetEngine().GetTime().fixedDeltaTime;
  isGrounded = !player->inAir();
  if (!isGrounded) {
    timer += dt;
    strength = timer > delayInAir ? strengthInAir : 0.0f;
  } else {
    strength = strengthOnGround;
    timer = 0.0f;
  }
  RotateDepth();
  RotateHorizontal();
}

// +x about the body's lateral axis pitches the nose down: throttle lifts it on the ground and
// pitches it forward in the air.
void JumpController::RotateDepth() {
  const float dt = GetEngine().GetTime().fixedDeltaTime;
  const float m = isGrounded ? -input->motor : input->motor;
  rb->SetAngularVelocity(rb->AngularVelocity() + rb->Rotation() * Vec3(m * dt * strength, 0, 0));
}

void JumpController::RotateHorizontal() {
  const float dt = GetEngine().GetTime().fixedDeltaTime;
  rb->SetAngularVelocity(rb->AngularVelocity() +
                         rb->Rotation() * Vec3(0, 0, -input->steering * dt * strength));
}

}  // namespace ridgeline
