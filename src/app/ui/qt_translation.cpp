/*
 * Sets Korean as the default locale and installs Qt's Korean base translation. A second translator
 * is then installed to supply four file-dialog words. The supplement is installed only when the
 * base translation loads.
 */
#include "app/ui/qt_translation.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace dapan::ui {
namespace {

// The file dialog's words for folders and files of no known type, which qtbase_ko (Qt 6.4) has
// not translated.
class FileKindTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;

  // Reporting non-empty keeps Qt consulting this translator even though it loads no file.
  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* source, const char*, int) const override {
    static const QHash<QByteArray, QString> kTexts = {
        {"Folder", QStringLiteral("폴더")},
        {"File", QStringLiteral("파일")},
        {"%1 File", QStringLiteral("%1 파일")},
        {"Drive", QStringLiteral("드라이브")},
    };
    // An empty string tells Qt this translator has no text, so every other context falls through
    // to the base translation.
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
    return kTexts.value(source);
  }
};

}  // namespace

bool UseKoreanQtTexts(QCoreApplication& app) {
  QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // The failed translator is deleted here rather than left to its parent until the application
    // ends.
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  // Qt searches translators from the last installed, so these words are looked up before
  // qtbase_ko's.
  QCoreApplication::installTranslator(new FileKindTexts(&app));
  return true;
}

}  // namespace dapan::ui
