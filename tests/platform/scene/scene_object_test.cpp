/*
 * Checks the transform hierarchy: composing world poses, changing parents, finding children by
 * path and noticing moves. Objects come from an engine, but no frame is run, so results must be
 * right immediately after each setter. Vectors are compared with a small tolerance because
 * rotations leave rounding errors.
 */
#include "platform/scene/scene_object.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"

namespace ridgeline {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(SceneObjectTest, WorldPoseComposesThroughParents) {
  Engine engine;
  auto* parent = engine.CreateObject("p");
  parent->SetLocalPosition({0, 5, 0});
  parent->SetLocalRotation(AngleAxisDegrees(90, {0, 1, 0}));
  parent->SetLocalScale({2, 2, 2});
  auto* child = engine.CreateObject("c", parent);
  child->SetLocalPosition({0, 0, 1});
  // Scale, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), a quarter turn about Y
  // makes it (2, 0, 0), and the parent's offset gives (2, 5, 0).
  ExpectNear(child->Position(), {2, 5, 0});
  ExpectNear(child->Forward(), {1, 0, 0});
  ExpectNear(child->InverseTransformPoint(child->Position()), {0, 0, 0});
  child->SetPosition({0, 0, 0});
  ExpectNear(child->Position(), {0, 0, 0});
}

TEST(SceneObjectTest, ReparentingKeepsTheWorldPoseAndOrder) {
  Engine engine;
  auto* a = engine.CreateObject("a");
  a->SetLocalPosition({3, 0, 0});
  auto* b = engine.CreateObject("b");
  b->SetLocalPosition({0, 0, 7});
  b->SetLocalRotation(AngleAxisDegrees(45, {1, 0, 0}));
  auto* first = engine.CreateObject("first", a);
  auto* moving = engine.CreateObject("moving", a);
  moving->SetLocalPosition({1, 1, 1});
  Vec3 before = moving->Position();
  // The local pose must be recomputed here, since b has a different position and rotation from a.
  moving->SetParent(b);
  ExpectNear(moving->Position(), before);
  EXPECT_EQ(a->ChildCount(), 1u);
  EXPECT_EQ(a->Child(0), first);
  EXPECT_EQ(b->FindChild("moving"), moving);
  moving->SetParent(nullptr);
  ExpectNear(moving->Position(), before);
  // moving has just become a root, so b may go below it. The reverse call must then leave moving's
  // parent as it was, null.
  b->SetParent(moving);  // fine: b is not below moving
  moving->SetParent(b);  // refused: would make a cycle
  EXPECT_EQ(moving->Parent(), nullptr);
}

TEST(SceneObjectTest, FindChildWalksPaths) {
  Engine engine;
  auto* root = engine.CreateObject("root");
  auto* mid = engine.CreateObject("mid", root);
  auto* leaf = engine.CreateObject("leaf", mid);
  EXPECT_EQ(root->FindChild("mid/leaf"), leaf);
  // Each path part names a direct child; a grandchild is not found by its bare name.
  EXPECT_EQ(root->FindChild("leaf"), nullptr);
  EXPECT_EQ(root->FindChild("mid/none"), nullptr);
}

TEST(SceneObjectTest, PoseVersionNoticesAncestorMoves) {
  Engine engine;
  auto* p = engine.CreateObject("p");
  auto* c = engine.CreateObject("c", p);
  // Versions are compared only with an earlier value of the same object. Moving the parent has to
  // raise the child's version although the child's local pose is untouched.
  auto v = c->PoseVersion();
  p->SetLocalPosition({1, 0, 0});
  EXPECT_GT(c->PoseVersion(), v);
  // Re-applying the scale it already has is not a move (a physics body below would teleport).
  v = c->PoseVersion();
  p->SetLocalScale(p->LocalScale());
  EXPECT_EQ(c->PoseVersion(), v);
  p->SetLocalScale({2, 2, 2});
  EXPECT_GT(c->PoseVersion(), v);
}

}  // namespace
}  // namespace ridgeline
