/*
 * Answers modal requests by running scripted steps in turn.
 */
#include "support/modal_script.h"

ModalScript::ModalScript(std::vector<Step> steps) : m_steps(std::move(steps))
{
    m_previous = SetModalAnswerer([this](ModalRequest& request) {
        m_requests.push_back(request);
        if (m_next >= m_steps.size())
            return IDCANCEL;
        // m_next advances before the step runs, so a request raised inside it gets the following
        // step.
        return m_steps[m_next++](request);
    });
}

ModalScript::~ModalScript()
{
    SetModalAnswerer(std::move(m_previous));
}
