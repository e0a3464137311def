// Test seam: plays a person through a script of steps, one per modal request in order (a step
// may fill the dialog's fields before it answers); requests past the script are cancelled.
// Records every request. Restores the previous answerer when it goes out of scope.
#pragma once

#include "platform/base/message_box.h"
#include "platform/base/modal.h"

#include <functional>
#include <vector>

class ModalScript {
public:
    using Step = std::function<int(ModalRequest&)>;
    explicit ModalScript(std::vector<Step> steps);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    const std::vector<ModalRequest>& requests() const { return m_requests; }

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
    std::vector<ModalRequest> m_requests;
    ModalAnswerer m_previous;
};
