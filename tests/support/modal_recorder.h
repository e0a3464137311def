// Test seam: installs a modal answerer that replies from a queue and records every request.
// Restores the previous answerer when it goes out of scope.
#pragma once

#include "platform/base/modal.h"

#include <deque>
#include <vector>

class ModalRecorder {
public:
    // Each request takes the next answer; when the queue is empty, default_answer.
    explicit ModalRecorder(int default_answer = 1);
    ~ModalRecorder();
    ModalRecorder(const ModalRecorder&) = delete;
    ModalRecorder& operator=(const ModalRecorder&) = delete;

    void QueueAnswer(int answer) { m_answers.push_back(answer); }
    const std::vector<ModalRequest>& requests() const { return m_requests; }

private:
    int m_default;
    std::deque<int> m_answers;
    std::vector<ModalRequest> m_requests;
    ModalAnswerer m_previous;
};
