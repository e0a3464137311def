// What the screenshot programs (run under Xvfb, for a person to look at) share: running events
// until the window is ready, and saving a grab of the screen that is not blank.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

// Runs events until ready() holds or the bound passes.
template <class Ready> bool RunUntil(Ready ready, int boundMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!ready() && timer.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return ready();
}

// Lets the last paint land, grabs the screen and saves it to path. False, with the reason on
// stderr, when the grab failed, could not be saved or is blank (a blank or failed grab has one
// or two colours).
inline bool SaveScreenshot(const char* path)
{
    RunUntil([] { return false; }, 300);
    QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QList<QRgb> seen;
    for (int y = 0; y < shot.height() && seen.size() < 16; y += 7)
        for (int x = 0; x < shot.width() && seen.size() < 16; x += 7)
            if (!seen.contains(shot.pixel(x, y)))
                seen.append(shot.pixel(x, y));
    if (shot.isNull() || !shot.save(path) || seen.size() < 4) {
        std::fprintf(stderr, "no usable screenshot\n");
        return false;
    }
    std::printf("screenshot: %s\n", path);
    return true;
}
