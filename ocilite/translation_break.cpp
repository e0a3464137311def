// The break flag a translation on this thread looks at.
#include "translation_break.h"

#include "conn.h"

namespace ocilite {
namespace {

thread_local const Conn* watched_session = nullptr;

} // namespace

BreakWatch::BreakWatch(const Conn& c) : outer_(watched_session)
{
    watched_session = &c;
}

BreakWatch::~BreakWatch()
{
    watched_session = outer_;
}

void check_break()
{
    if (watched_session && watched_session->breaking())
        throw TranslationBroken{};
}

} // namespace ocilite
