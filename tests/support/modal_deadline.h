// A bound on the modal loops of one test: when a dialog under test is still open after the
// bound (its code never ends it), the test fails and every event loop of the UI thread is told
// to end, so the test finishes instead of hanging. Make one on the UI thread before DoModal.
// The bound is generous: a loaded two-core machine under ThreadSanitizer is slow.
#pragma once

#include <chrono>
#include <memory>

class QTimer;

class ModalDeadline {
public:
    explicit ModalDeadline(std::chrono::milliseconds bound = std::chrono::seconds(60));
    ~ModalDeadline();
    ModalDeadline(const ModalDeadline&) = delete;
    ModalDeadline& operator=(const ModalDeadline&) = delete;

private:
    std::unique_ptr<QTimer> m_timer;
};
