/*
 * Hands out unique stamps by counting up atomically.
 */
#include "host/content_stamp.h"

uint64_t ContentStamp::Fresh() {
  // Starts at 1 because 0 marks a table without a stamp.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
