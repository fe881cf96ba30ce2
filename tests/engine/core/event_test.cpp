/*
 * Checks event delivery, the queue that carries work to the main thread, and the text that
 * formatting gives for common values. The event and the queue share one rule: a pass works on what
 * was there when it began, and changes made by a running callback show in the next pass. The
 * formatting test sets the process-wide culture to invariant first and leaves it so.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/culture.h"
#include "engine/core/event.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/text.h"

namespace {

TEST(EventTest, ListenersMayRemoveThemselvesAndOthersDuringARaise) {
  engine::Event<int> event;
  std::vector<std::string> calls;
  engine::EventHandle first, second, third;
  first = event.Add([&](int v) {
    calls.push_back("first " + std::to_string(v));
    event.Remove(first);
    event.Remove(third);
  });
  second = event.Add([&](int v) {
    calls.push_back("second " + std::to_string(v));
    event.Add([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  third = event.Add([&](int v) { calls.push_back("third " + std::to_string(v)); });

  event.Raise(1);  // the raise keeps the list it began with
  event.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "third 1", "second 2", "late 2"}));
  EXPECT_FALSE(event.Remove(first));
  // Three remain: the second listener and the two late ones it added, one in each raise. The late
  // listener added during the second raise has not been called yet.
  EXPECT_EQ(event.Count(), 3u);
}

TEST(MainThreadQueueTest, WorkPostedFromOtherThreadsRunsInOrder) {
  engine::MainThreadQueue queue;
  std::vector<int> order;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) queue.Post([&order, i] { order.push_back(i); });
  });
  // Joining first guarantees that all hundred items are queued before the run, so the size check
  // does not depend on timing.
  worker.join();
  queue.Post([&] { queue.Post([&] { order.push_back(-1); }); });
  queue.RunPending();
  ASSERT_EQ(order.size(), 100u) << "work posted while running waits for the next run";
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
  queue.RunPending();
  EXPECT_EQ(order.back(), -1);
}

enum class Color { Red, Green };
std::string_view ToName(Color c) { return c == Color::Red ? "Red" : "Green"; }

TEST(TextTest, FormatPrintsValuesTheWayLogLinesDo) {
  engine::Culture::SetCurrent(engine::Culture::Invariant());
  EXPECT_EQ(engine::Format("[HOLE] Stage: {0}", 3), "[HOLE] Stage: 3");
  EXPECT_EQ(engine::Format("{0} {1} {2}", true, 125.5f, Color::Green), "True 125.5 Green");
  EXPECT_EQ(engine::Format("{0}|{1}", 0.1f, 1e-5f), "0.1|1E-05");
}

}  // namespace
