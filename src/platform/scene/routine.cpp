/*
 * Runs coroutines from a list of entries. Start and StartChild put an entry in added_ and resume
 * it at once; the awaitable it stops on writes its wait into the shared RoutineState, and later
 * passes test that state to decide whether to resume. Ending a routine only sets done: its
 * coroutine frame is destroyed later by Sweep, which refuses while depth_ shows a routine still
 * running. The clock fields must be current before any resume, because new waits are measured from
 * them.
 */
#include "platform/scene/routine.h"

#include <algorithm>

#include "platform/scene/component.h"

namespace ridgeline {

struct RoutineScheduler::Entry {
  Routine::Handle handle;
  std::shared_ptr<RoutineState> state;
  // Kept beside the Ref because StopOwnedBy compares addresses, which still works once the Ref
  // reads empty.
  const Component* ownerRaw = nullptr;
  Ref<Component> owner;
  // Tells a routine that never had an owner, which keeps running, from one whose owner has died,
  // which must end.
  bool hasOwner = false;
  std::shared_ptr<RoutineState> parent;  // resumed when this child finishes
};

Routine Routine::promise_type::get_return_object() {
  state = std::make_shared<RoutineState>();
  return Routine(Handle::from_promise(*this));
}

void Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
  auto& parentState = parent.promise().state;
  // Set before StartChild, which runs the child immediately. Release hands the coroutine to the
  // scheduler, so the awaited Routine no longer destroys it.
  parentState->kind = WaitKind::Child;
  parentState->scheduler->StartChild(Release(), parentState);
}

void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  auto& s = *h.promise().state;
  s.kind = WaitKind::ScaledSeconds;
  // Counts from the time of the current pass. At now = 10.0 a 0.5 s wait ends at 10.5; if the next
  // pass comes at 10.52 it resumes then, and a following wait counts from 10.52.
  s.until = s.scheduler->now + seconds;
}

void WaitUnscaledSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  auto& s = *h.promise().state;
  s.kind = WaitKind::UnscaledSeconds;
  s.until = s.scheduler->unscaledNow + seconds;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  auto& s = *h.promise().state;
  s.kind = WaitKind::NextFrame;
  s.frame = s.scheduler->frame;
}

void EndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  h.promise().state->kind = WaitKind::EndOfFrame;
}

void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  auto& s = *h.promise().state;
  s.kind = WaitKind::Condition;
  // await_ready has already tested the condition once, so it was false or empty. An empty one
  // counts as met in ResumeFrame.
  s.condition = std::move(condition);
}

RoutineScheduler::RoutineScheduler() = default;
RoutineScheduler::~RoutineScheduler() { StopAll(); }

std::shared_ptr<RoutineState> RoutineScheduler::Start(Routine routine, Component* owner, double n, double un,
                                                      long f) {
  if (!routine.Valid()) return nullptr;
  now = n;
  unscaledNow = un;
  frame = f;
  auto e = std::make_unique<Entry>();
  e->handle = routine.Release();
  e->state = e->handle.promise().state;
  e->state->scheduler = this;
  e->ownerRaw = owner;
  e->owner = owner;
  e->hasOwner = owner != nullptr;
  auto state = e->state;
  Entry& ref = *e;
  // Listed before it runs, because a co_await in its first stretch makes StartChild look this
  // entry up. Entries live on the heap, so the reference survives growth of added_.
  added_.push_back(std::move(e));
  Resume(ref);
  return state;
}

void RoutineScheduler::StartChild(Routine::Handle child, const std::shared_ptr<RoutineState>& parentState) {
  // The child inherits its parent's owner: find the parent's entry.
  const Component* ownerRaw = nullptr;
  Ref<Component> owner;
  bool hasOwner = false;
  for (auto* list : {&entries_, &added_})
    for (auto& e : *list)
      if (e->state == parentState) {
        // Sharing the owner lets StopOwnedBy end parent and child together.
        ownerRaw = e->ownerRaw;
        owner = e->owner;
        hasOwner = e->hasOwner;
      }
  auto e = std::make_unique<Entry>();
  e->handle = child;
  e->state = child.promise().state;
  e->state->scheduler = this;
  e->ownerRaw = ownerRaw;
  e->owner = owner;
  e->hasOwner = hasOwner;
  e->parent = parentState;
  parentState->child = e->state;
  Entry& ref = *e;
  added_.push_back(std::move(e));
  Resume(ref);
}

void RoutineScheduler::Resume(Entry& e) {
  if (e.state->done || !e.handle) return;
  if (e.hasOwner && !e.owner) {
    e.state->done = true;
    return;
  }
  // Cleared before resuming, since the next awaitable sets its own kind during the resume.
  e.state->kind = WaitKind::None;
  e.state->condition = nullptr;
  // Nests when a routine starts another: a child run from its parent's co_await makes it 2.
  ++depth_;
  e.handle.resume();
  --depth_;
  // A finished child lets its parent resume on the scheduler's next pass.
  if (e.handle.done()) e.state->done = true;
}

void RoutineScheduler::BeginPass(double n, double un, long f) {
  now = n;
  unscaledNow = un;
  frame = f;
  for (auto& a : added_) entries_.push_back(std::move(a));
  added_.clear();
}

void RoutineScheduler::ResumeFrame(double n, double un, long f) {
  BeginPass(n, un, f);
  // Index loop: routines started while resuming land in added_ and run from the next frame on.
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.state->done) continue;
    if (e.hasOwner && !e.owner) {
      e.state->done = true;
      continue;
    }
    bool ready = false;
    switch (e.state->kind) {
      case WaitKind::ScaledSeconds:
        ready = now >= e.state->until;
        break;
      case WaitKind::UnscaledSeconds:
        ready = unscaledNow >= e.state->until;
        break;
      case WaitKind::NextFrame:
        // A wait begun in frame 7 is passed over by a pass for frame 7 and resumes in frame 8.
        ready = frame > e.state->frame;
        break;
      case WaitKind::Condition:
        ready = !e.state->condition || e.state->condition();
        break;
      case WaitKind::Child:
        // A child's entry always comes after its parent's, so a child that finishes in this pass
        // resumes its parent in the next one.
        ready = !e.state->child || e.state->child->done;
        break;
      case WaitKind::None:
        ready = true;
        break;
      case WaitKind::EndOfFrame:
        ready = false;
        break;
    }
    if (ready) Resume(e);
  }
  Sweep();
}

void RoutineScheduler::ResumeEndOfFrame(double n, double un, long f) {
  BeginPass(n, un, f);
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (!e.state->done && e.state->kind == WaitKind::EndOfFrame) Resume(e);
  }
  Sweep();
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
  for (auto* list : {&entries_, &added_})
    for (auto& e : *list)
      if (e->hasOwner && e->ownerRaw == owner) e->state->done = true;
  // When called from inside a routine, the entries are only marked; destroying the running
  // coroutine's frame here would be undefined behaviour.
  if (depth_ == 0) Sweep();
}

void RoutineScheduler::StopAll() {
  for (auto* list : {&entries_, &added_})
    for (auto& e : *list) e->state->done = true;
  if (depth_ == 0) Sweep();
}

void RoutineScheduler::Sweep() {
  if (depth_ != 0) return;
  auto dead = [](const std::unique_ptr<Entry>& e) {
    if (!e->state->done) return false;
    // Finished routines still hold a frame, because final_suspend suspends; stopped ones are
    // destroyed at their last wait, which runs their locals' destructors.
    if (e->handle) e->handle.destroy();
    e->handle = {};
    return true;
  };
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), dead), entries_.end());
}

}  // namespace ridgeline
