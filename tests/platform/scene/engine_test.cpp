/*
 * Drives a whole engine by hand, one Frame call at a time with a chosen duration, and checks what
 * it did to objects, components, systems and scenes. Small components write their hook calls to a
 * journal or count them, so a test can compare the exact order or number of calls. Journals are
 * declared before the engine, because locals die in reverse order and components may still log
 * during teardown. Scene tests register recipes by name, request a load and then step frames until
 * the recipe has run.
 */
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ridgeline {
namespace {

// Records every hook it receives into a shared journal.
class Recorder : public Component {
 public:
  Recorder(std::vector<std::string>* journal, std::string id) : journal_(journal), id_(std::move(id)) {
    // Only the per-frame hooks are subscribed to here. Awake, OnEnable, Start, OnDisable and
    // OnDestroy arrive without being named in the mask, as the journals below show.
    ReceiveHooks(kHookUpdate | kHookFixedUpdate | kHookLateUpdate);
  }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

 private:
  void Log(const std::string& what) { journal_->push_back(id_ + "." + what); }
  std::vector<std::string>* journal_;
  std::string id_;
};

// Counts variable-rate and fixed-rate calls separately, so a test can tell frames from
// physics-style steps.
class Counter : public Component {
 public:
  Counter() { ReceiveHooks(kHookUpdate | kHookFixedUpdate); }
  void Update() override { ++updates; }
  void FixedUpdate() override { ++steps; }
  int updates = 0, steps = 0;
};

class StepOrder : public EngineSystem {
 public:
  explicit StepOrder(std::vector<std::string>* j) : journal(j) {}
  void FixedStep(float) override { journal->push_back("system.FixedStep"); }
  void BeforeUpdate() override { journal->push_back("system.BeforeUpdate"); }
  void Render() override { journal->push_back("system.Render"); }
  void EndOfFrame() override { journal->push_back("system.EndOfFrame"); }
  std::vector<std::string>* journal;
};

TEST(EngineTest, HooksRunInTheDocumentedFrameOrder) {
  std::vector<std::string> j;  // outlives the engine: components log into it while dying
  Engine engine;
  StepOrder system(&j);
  engine.AddSystem(&system);
  auto* obj = engine.CreateObject("a");
  obj->AddComponent<Recorder>(&j, "r");
  // Awake and OnEnable run inside AddComponent; Start waits for the first frame.
  EXPECT_EQ(j, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  j.clear();
  // A frame of 0.02 s is worth exactly one fixed step, so each hook shows up once in the journal.
  engine.Frame(0.02f);
  EXPECT_EQ(j,
            (std::vector<std::string>{"system.BeforeUpdate", "r.Start", "r.FixedUpdate", "system.FixedStep",
                                      "r.Update", "r.LateUpdate", "system.Render", "system.EndOfFrame"}));
}

TEST(EngineTest, FixedStepsCatchUpOnFrameTimeAndStopWhenPaused) {
  Engine engine;
  auto* c = engine.CreateObject("a")->AddComponent<Counter>();
  // With a step of 0.02 s, 0.05 s pays for two steps and leaves 0.01 s. The next frame's 0.01 s
  // brings that to 0.02 s, which is the third step.
  engine.Frame(0.05f);  // 2 steps, 0.01 s owed
  EXPECT_EQ(c->steps, 2);
  engine.Frame(0.01f);  // owed time completes a third step
  EXPECT_EQ(c->steps, 3);
  engine.GetTime().timeScale = 0.0f;
  for (int i = 0; i < 10; ++i) engine.Frame(0.1f);
  EXPECT_EQ(c->steps, 3);
  // Two frames before the pause and ten during it make 12; a time scale of zero stops fixed steps
  // but not Update.
  EXPECT_EQ(c->updates, 12);  // frames still run while paused
  engine.GetTime().timeScale = 1.0f;
  engine.Frame(5.0f);  // a stall is clamped, never a burst of hundreds of steps
  // Unclamped, 5 s would be 250 steps of 0.02 s. The bound is relative to the 3 steps already
  // taken.
  EXPECT_LE(c->steps, 3 + engine.GetTime().maxStepsPerFrame);
}

TEST(EngineTest, DestroyedObjectsStayUntilTheEndOfTheFrameThenReadAsGone) {
  std::vector<std::string> j;  // outlives the engine: components log into it while dying
  Engine engine;
  auto* parent = engine.CreateObject("parent");
  auto* child = engine.CreateObject("child", parent);
  child->AddComponent<Recorder>(&j, "c");
  Ref<SceneObject> childRef(child);
  // Only the parent is destroyed; the child must go with it, which the child's reference and
  // journal show.
  engine.Destroy(parent);
  EXPECT_TRUE(childRef);  // still readable during this frame
  engine.Frame(0.02f);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(j.back(), "c.OnDestroy");
  EXPECT_TRUE(engine.FindObjectsByName("child").empty());
}

TEST(EngineTest, DeactivationDisablesAndReactivationEnablesWithoutSecondAwake) {
  std::vector<std::string> j;  // outlives the engine: components log into it while dying
  Engine engine;
  auto* root = engine.CreateObject("root");
  auto* leaf = engine.CreateObject("leaf", root);
  leaf->AddComponent<Recorder>(&j, "l");
  engine.Frame(0.02f);
  j.clear();
  // Switching off the root disables the leaf's component through the hierarchy, while the leaf
  // keeps its own active flag. That flag is what lets it come back when the root is switched on
  // again.
  root->SetActive(false);
  EXPECT_FALSE(leaf->ActiveInHierarchy());
  EXPECT_TRUE(leaf->ActiveSelf());
  engine.Frame(0.02f);  // nothing runs on an inactive object
  root->SetActive(true);
  // An exact match also proves that the frame in between logged no Update, and that coming back
  // repeats neither Awake nor Start.
  EXPECT_EQ(j, (std::vector<std::string>{"l.OnDisable", "l.OnEnable"}));
}

TEST(EngineTest, ComponentsOnInactiveObjectsWakeWhenFirstActivated) {
  std::vector<std::string> j;  // outlives the engine: components log into it while dying
  Engine engine;
  auto* obj = engine.CreateObject("x");
  obj->SetActive(false);
  obj->AddComponent<Recorder>(&j, "x");
  // Adding a component to an inactive object calls nothing; both wake hooks are owed until the
  // first activation.
  EXPECT_TRUE(j.empty());
  obj->SetActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"x.Awake", "x.OnEnable"}));
}

TEST(EngineTest, HeldWakeLetsFieldsBeSetBeforeAwake) {
  struct Reads : Component {
    int value = 0, seenInAwake = -1;
    void Awake() override { seenInAwake = value; }
  };
  Engine engine;
  // Without the hold, AddComponent would call Awake before returning and seenInAwake would be 0,
  // since the caller gets the pointer too late to set value.
  engine.HoldWake();
  auto* r = engine.CreateObject("x")->AddComponent<Reads>();
  r->value = 7;
  engine.ReleaseWake();
  EXPECT_EQ(r->seenInAwake, 7);
}

TEST(EngineTest, SceneLoadsAreAsynchronousHoldableAndKeepMarkedObjects) {
  Engine engine;
  int built = 0;
  engine.RegisterScene("A", {nullptr, [&](Engine& e, Scene&, const std::shared_ptr<void>&) {
                               ++built;
                               e.CreateObject("fromA");
                             }});
  engine.RegisterScene(
      "B", {nullptr, [](Engine& e, Scene&, const std::shared_ptr<void>&) { e.CreateObject("fromB"); }});
  auto kept = engine.CreateObject("kept");
  kept->KeepAcrossLoads();

  auto load = engine.LoadSceneAsync("A");
  ASSERT_TRUE(load);
  // Holds the load just short of building: the recipe does not run and progress rests at 0.9
  // however many frames pass. Setting it back to true lets the next frame build the scene and
  // report completion.
  load->allowSceneActivation = false;
  bool completed = false;
  load->OnCompleted([&] { completed = true; });
  for (int i = 0; i < 3; ++i) engine.Frame(0.016f);
  EXPECT_EQ(built, 0);
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
  load->allowSceneActivation = true;
  engine.Frame(0.016f);
  EXPECT_TRUE(completed);
  EXPECT_EQ(engine.ActiveSceneName(), "A");
  EXPECT_NE(engine.FindObject("fromA"), nullptr);

  // This load is not held, so two frames are enough to swap the scenes. Objects made by A's recipe
  // go, while the marked object survives with the same address.
  engine.LoadSceneAsync("B");
  engine.Frame(0.016f);
  engine.Frame(0.016f);
  EXPECT_EQ(engine.ActiveSceneName(), "B");
  EXPECT_EQ(engine.FindObject("fromA"), nullptr);
  EXPECT_NE(engine.FindObject("fromB"), nullptr);
  EXPECT_EQ(engine.FindObject("kept"), kept);
  // An unregistered name gives a null handle, so callers must check before using it.
  EXPECT_EQ(engine.LoadSceneAsync("Nowhere"), nullptr);
}

// Registering again replaces a recipe, names list in order, and a recipe may register more scenes while
// it builds (the recipes it runs must not move under it).
TEST(EngineTest, SceneRecipesReplaceListInOrderAndMayRegisterMore) {
  Engine engine;
  std::vector<std::string> built;
  auto recipe = [&](std::string tag) {
    return SceneRecipe{
        nullptr, [&built, tag](Engine&, Scene&, const std::shared_ptr<void>&) { built.push_back(tag); }};
  };
  engine.RegisterScene("Menu", recipe("old menu"));
  engine.RegisterScene("Forest", recipe("forest"));
  engine.RegisterScene("Menu", recipe("menu"));
  engine.RegisterScene("Boot", {nullptr, [&](Engine& e, Scene&, const std::shared_ptr<void>&) {
                                  // Five registrations while Boot's own builder is running. The
                                  // builder still uses its captures in and after the loop, so
                                  // storage that moved or freed the running recipe would break it
                                  // here.
                                  for (const char* name : {"Desert", "Moon", "Mountains", "Intro", "Alps"})
                                    e.RegisterScene(name, recipe(name));
                                  built.push_back("boot");
                                }});
  EXPECT_EQ(engine.SceneNames(), (std::vector<std::string>{"Boot", "Forest", "Menu"}));

  engine.LoadSceneNow("Boot");
  engine.Frame(0.016f);
  engine.LoadSceneNow("Menu");
  engine.Frame(0.016f);
  engine.LoadSceneNow("Moon");
  engine.Frame(0.016f);
  // Only "menu" appears, not "old menu": the second registration under the same name took the
  // first one's place.
  EXPECT_EQ(built, (std::vector<std::string>{"boot", "menu", "Moon"}));
  EXPECT_EQ(engine.SceneNames(), (std::vector<std::string>{"Alps", "Boot", "Desert", "Forest", "Intro",
                                                           "Menu", "Moon", "Mountains"}));
  EXPECT_TRUE(engine.HasScene("Alps"));
  // One name is a prefix of a registered one and the other extends one, so lookup has to match the
  // full name.
  EXPECT_FALSE(engine.HasScene("Alp"));
  EXPECT_FALSE(engine.HasScene("Moons"));
}

TEST(EngineTest, InstantiateBuildsATemplateAtAPose) {
  Engine engine;
  ObjectTemplate tmpl = [](SceneObject& root) {
    auto* wheel = root.GetEngine().CreateObject("wheel", &root);
    wheel->SetLocalPosition({1, 0, 0});
  };
  // A quarter turn about Y takes the wheel's local (1, 0, 0) to (0, 0, -1). Adding the car's
  // position gives (10, 0, -1), so the template's children must follow the pose given to the root.
  auto* car = engine.Instantiate(tmpl, "car", {10, 0, 0}, AngleAxisDegrees(90, {0, 1, 0}));
  auto* wheel = car->FindChild("wheel");
  ASSERT_NE(wheel, nullptr);
  EXPECT_NEAR(wheel->Position().x, 10.0f, 1e-4f);
  EXPECT_NEAR(wheel->Position().z, -1.0f, 1e-4f);
}

TEST(EngineTest, FindComponentSeesActiveObjectsOnly) {
  Engine engine;
  auto* a = engine.CreateObject("a");
  a->AddComponent<Counter>();
  a->SetActive(false);
  EXPECT_EQ(engine.FindComponent<Counter>(), nullptr);
  // Passing true widens the search to inactive objects.
  EXPECT_NE(engine.FindComponent<Counter>(true), nullptr);
}

}  // namespace
}  // namespace ridgeline
