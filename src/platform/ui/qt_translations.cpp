// Qt's translation files, as installed with Qt's translations package.
#include "platform/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Finds Qt's own translation file for the system's language, or else the Japanese one, and
// installs it in the application object, which owns the translator.
bool LoadQtTranslations()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return false;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(app);
    const QLocale system = QLocale::system();
    const bool own = system.language() != QLocale::English && system.language() != QLocale::C;
    // The Japanese file is also the fallback when the system's own language has no file: the first
    // load fails and the second is tried.
    if ((own && translator->load(system, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) ||
        translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), folder)) {
        QCoreApplication::installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}
