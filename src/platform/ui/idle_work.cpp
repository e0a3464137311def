// CIdleWork on a zero-interval Qt timer, which fires only once the events already queued have
// been handled.
#include "platform/ui/idle_work.h"

#include <QCoreApplication>
#include <QTimer>

CIdleWork::CIdleWork() = default;

CIdleWork::~CIdleWork() = default;

void CIdleWork::Start(std::function<bool()> step)
{
    Stop();
    if (QCoreApplication::instance() == nullptr)
        return;
    m_step = std::move(step);
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(0);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
            if (!m_step || m_step())
                Stop();
        });
    }
    m_timer->start();
}

void CIdleWork::Stop()
{
    if (m_timer)
        m_timer->stop();
    m_step = nullptr;
}

bool CIdleWork::IsRunning() const
{
    return m_timer && m_timer->isActive();
}
