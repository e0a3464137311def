/*
 * Answers modal requests from a queue by replacing the current answerer.
 */
#include "support/modal_recorder.h"

ModalRecorder::ModalRecorder(int default_answer) : m_default(default_answer)
{
    m_previous = SetModalAnswerer([this](ModalRequest& request) {
        m_requests.push_back(request);
        if (m_answers.empty())
            return m_default;
        int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

// The installed lambda holds this, so it must be replaced before the recorder is gone.
ModalRecorder::~ModalRecorder()
{
    SetModalAnswerer(std::move(m_previous));
}
