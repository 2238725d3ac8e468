#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace pralix::testing {

// The JSON array of `records` (each a record's JSON text) in the order in which they occur in
// `answer`, those it lacks last, followed by `then` in its own order: equal to `answer` exactly
// when the answer holds these records and nothing else. For answers whose order is that of a
// folder listing, which the file system decides.
inline std::string in_answer_order(const std::string& answer, std::vector<std::string> records,
                                   const std::vector<std::string>& then = {}) {
  std::stable_sort(records.begin(), records.end(),
                   [&](const auto& a, const auto& b) { return answer.find(a) < answer.find(b); });
  records.insert(records.end(), then.begin(), then.end());
  std::string array = "[";
  for (const auto& record : records) array += (array.size() > 1 ? "," : "") + record;
  return array + "]";
}

}  // namespace pralix::testing
