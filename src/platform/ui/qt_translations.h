// Qt's own texts (message-box buttons, the file, font and colour dialogs) in the user's
// language. Call once after the application object exists; UI thread only.
#pragma once

// Loads Qt's translation for the system's language; under an English or unset locale, the
// Japanese one, the language of the program's own texts. False when none is installed.
bool LoadQtTranslations();
