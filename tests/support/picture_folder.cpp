/*
 * Builds picture paths in a temporary folder that the first call creates and later calls in the
 * same process reuse through a static.
 */
#include "support/picture_folder.h"

#include <QDir>

#include <stdlib.h>

#include <string>

QString PicturePath(const char* name)
{
    static const QString folder = [] {
        std::string pattern = QDir::tempPath().toStdString() + "/tarnwick_pictures_XXXXXX";
        return mkdtemp(pattern.data()) != nullptr ? QString::fromStdString(pattern)
                                                  : QDir::tempPath();
    }();
    return folder + '/' + QString::fromUtf8(name);
}
