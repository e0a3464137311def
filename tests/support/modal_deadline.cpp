// The modal deadline: a single-shot timer that fails the test and ends the loops it interrupts.
#include "support/modal_deadline.h"

#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

ModalDeadline::ModalDeadline(std::chrono::milliseconds bound) : m_timer(std::make_unique<QTimer>())
{
    EnsureTestApplication();
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, [bound] {
        ADD_FAILURE() << "a modal loop was still running after " << bound.count() << " ms";
        // Ends every loop of this thread, the dialog's own included, whatever its state.
        QCoreApplication::exit(1);
    });
    m_timer->start(bound);
}

ModalDeadline::~ModalDeadline() = default;
