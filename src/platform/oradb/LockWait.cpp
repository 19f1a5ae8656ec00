/*
 * Works out the time already waited from the turn count alone, by adding up the fixed sleeps, so
 * nothing is kept between turns.
 */
#include "platform/oradb/LockWait.h"

#include <sqlite3.h>

#include <algorithm>

namespace oradb {

int LockWaitTurn(int count, long long timeoutMs, bool cancelled) {
  static constexpr int kSleeps[] = {1, 2, 5, 10, 15, 20, 25};
  static constexpr int kSteps = static_cast<int>(sizeof kSleeps / sizeof kSleeps[0]);
  if (cancelled) return 0;
  long long waited = 0;
  for (int i = 0; i < count; ++i) waited += kSleeps[std::min(i, kSteps - 1)];
  const long long left = timeoutMs - waited;
  if (left <= 0) return 0;
  // The last sleep is cut to the time left, so the timeout is not overslept by design.
  sqlite3_sleep(static_cast<int>(std::min<long long>(left, kSleeps[std::min(count, kSteps - 1)])));
  return 1;
}

}  // namespace oradb
