// Korean everywhere: every window and dialog of the program, opened offscreen with Qt's own
// translation loaded as the program loads it, shows no text made only of Latin letters apart from
// the few the interface means to show; Qt's own buttons, file dialog and editor menus included.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "answerkey/ui/tform_jungdap.h"
#include "app/ui/qt_translation.h"
#include "app/ui/tform_menu.h"
#include "basedata/base_data.h"
#include "browser/ui/tform_imedit11.h"
#include "browser/ui/tform_imedit4.h"
#include "dialog_inputs.h"
#include "grading/ui/tform_print1.h"
#include "reading/page_sources.h"
#include "reading/ui/source_dialogs.h"
#include "reading/ui/tform_imcard.h"
#include "reading/ui/tform_imedit1.h"
#include "reading/ui/tform_imedit2.h"
#include "reading/ui/tform_imedit3.h"
#include "support/temp_dir.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"
#include "widgets/tform_imedit5.h"

using namespace dapan;
using dapan::ui::MessageBox;

namespace {

// Texts the interface means to show although they have no Korean: the margins of the
// recognition settings, the grading window's caption, the key import's file types.
const QStringList kAllowed = {
    QStringLiteral("add_width"),  QStringLiteral("add_height"),
    QStringLiteral("FormPrint1"), QStringLiteral("Excel Files (*.xls *.xlsx)"),
    QStringLiteral("All Files (*.*)"),
};

// The text as drawn: "&Yes" and Korean "예(&Y)" show as "Yes" and "예"; a menu entry's shortcut
// ("\tCtrl+Z") is a key name, not a text.
QString AsDrawn(QString text) {
  text = text.section(QLatin1Char('\t'), 0, 0);
  text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
  text.remove(QLatin1Char('&'));
  return text.trimmed();
}

bool HasHangul(const QString& text) {
  for (const QChar ch : text) {
    if (ch.script() == QChar::Script_Hangul) return true;
  }
  return false;
}

bool HasLatinLetter(const QString& text) {
  for (const QChar ch : text) {
    if (ch.script() == QChar::Script_Latin) return true;
  }
  return false;
}

// File and folder names (and whole paths) are the operator's own.
bool IsFileName(const QString& text, const QStringList& folders) {
  if (QFileInfo::exists(text)) return true;
  for (const QString& folder : folders) {
    if (QFileInfo::exists(folder + QLatin1Char('/') + text) || QFileInfo(folder).fileName() == text) return true;
  }
  return false;
}

// What the operator can read in the window: its title, and the texts of every visible widget in
// it (labels, buttons, editors, lists, headings, tabs, the rows of item views).
QStringList VisibleTexts(QWidget* window) {
  QStringList texts{window->windowTitle()};
  auto model_texts = [&texts](const QAbstractItemView* view) {
    const QAbstractItemModel* model = view->model();
    if (!model) return;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < std::min(model->rowCount(root), 200); ++row) {
      for (int column = 0; column < model->columnCount(root); ++column) {
        const auto* table = qobject_cast<const QTableView*>(view);
        const auto* tree = qobject_cast<const QTreeView*>(view);
        const auto* list = qobject_cast<const QListView*>(view);
        const bool shown = table  ? !table->isColumnHidden(column)
                           : tree ? !tree->isColumnHidden(column)
                           : list ? column == list->modelColumn()
                                  : column == 0;
        if (shown) texts << model->index(row, column, root).data().toString();
      }
    }
  };
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisible() || widget->window() != window) continue;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      texts << (Qt::mightBeRichText(label->text()) ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                                     : label->text());
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      texts << button->text() << button->toolTip();
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      texts << edit->text() << edit->placeholderText();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
      texts << memo->toPlainText();
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
      for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      texts << group->title();
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
      for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
    } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
      for (int section = 0; section < header->count(); ++section) {
        if (!header->isSectionHidden(section) && header->model()) {
          texts << header->model()->headerData(section, header->orientation()).toString();
        }
      }
    } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
      model_texts(view);
    }
  }
  return texts;
}

// The texts made only of Latin letters (no Hangul) that are not on the allowed list.
QStringList LatinOnly(const QStringList& texts, const QStringList& folders) {
  static const QRegularExpression kResolution(QStringLiteral("^\\d+ DPI$"));
  QStringList found;
  for (const QString& raw : texts) {
    const QString text = AsDrawn(raw);
    if (!HasLatinLetter(text) || HasHangul(text)) continue;
    if (kAllowed.contains(text) || kResolution.match(text).hasMatch() || IsFileName(text, folders)) continue;
    found << text;
  }
  found.removeDuplicates();
  return found;
}

// The entries of the context menu Qt gives an editor (what a right click opens).
QStringList ContextMenuTexts(QWidget* editor) {
  QMenu* menu = nullptr;
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) menu = edit->createStandardContextMenu();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) menu = memo->createStandardContextMenu();
  QStringList texts;
  if (!menu) return texts;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts << action->text();
  }
  delete menu;
  return texts;
}

// Runs act on the first visible top-level window that find accepts, from inside the modal loop
// that shows it; act must close it. After 20 s the open modal window is closed so the test ends.
void WhenOpen(std::function<bool(QWidget*)> find, std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  auto waited = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, find, act, waited] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible() || !find(window)) continue;
      timer->stop();
      timer->deleteLater();
      act(window);
      return;
    }
    if (++*waited > 2000) {
      timer->stop();
      timer->deleteLater();
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }
  });
  timer->start();
}

// Reads the message box shown next, then answers it with the button.
void WhenBoxOpen(QMessageBox::StandardButton answer, std::function<void(QMessageBox*)> read) {
  WhenOpen([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
           [answer, read](QWidget* w) {
             auto* box = static_cast<QMessageBox*>(w);
             read(box);
             box->button(answer)->click();
           });
}

QStringList ButtonTexts(const QList<QAbstractButton*>& buttons) {
  QStringList texts;
  for (QAbstractButton* button : buttons) texts << AsDrawn(button->text());
  return texts;
}

void NoLatinOnly(const QStringList& found) {
  QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("not Korean: ") + found.join(QStringLiteral(" | "))));
}

bool Titled(QWidget* window, const char* title) { return window->windowTitle() == QString::fromUtf8(title); }

}  // namespace

class TestKoreanTexts : public QObject {
  Q_OBJECT

 private:
  testing::TempDir dir_;
  ExamWorkspace workspace_;
  basedata::BaseData base_;
  reading::SheetState state_ = testing::SheetOnScreen();

  QStringList Folders() const {
    return {QString::fromStdString(dir_.path().string()), QString::fromStdString(workspace_.sheet_image_folder.string()),
            QDir::homePath()};
  }
  // The Latin-only texts of a window, with its editors' context menus.
  QStringList Check(QWidget* window) {
    QStringList texts = VisibleTexts(window);
    for (auto* edit : window->findChildren<QLineEdit*>()) {
      if (edit->isVisible()) texts << ContextMenuTexts(edit);
    }
    for (auto* memo : window->findChildren<QPlainTextEdit*>()) {
      if (memo->isVisible()) texts << ContextMenuTexts(memo);
    }
    return LatinOnly(texts, Folders());
  }
  void Show(QWidget* window) {
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
  }

 private slots:
  void initTestCase() {
    // The file dialog keeps its state in Qt's settings file: this test's own.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir_ / "config").string()));
    // As the program does at start; the package is one of the program's dependencies.
    QVERIFY(ui::UseKoreanQtTexts(*qApp));
    std::filesystem::copy_file(std::filesystem::path(DAPAN_SOURCE_DIR) / "tests/spreadsheet/data/base_data.xlsx",
                               dir_ / "기초자료.xlsx");
    workspace_ = FormExamWorkspace(dir_.path(), "기말", 0);
    CreateExamFolders(workspace_);
    base_ = basedata::LoadBaseData(dir_.path()).value;
    ui::SetSourceListerForTests([] { return Result<std::vector<reading::PageSourceInfo>>(); });
  }

  void init() {
    MessageBox::SetTestMode(true);
    MessageBox::ClearShown();
  }

  // The translation is loaded whatever the system language says.
  void qtTextsAreKorean() {
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("취소"));
    QCOMPARE(AsDrawn(QCoreApplication::translate("QLineEdit", "&Undo")), QStringLiteral("실행 취소"));
  }

  void windows_data() {
    QTest::addColumn<QString>("window");
    for (const char* name : {"main menu", "key editor", "reading window", "correction dialog", "rejection notice",
                             "duplicate dialog", "browser", "viewer", "record editor", "grading window"}) {
      QTest::newRow(name) << QString::fromUtf8(name);
    }
  }

  void windows() {
    QFETCH(QString, window);
    std::unique_ptr<QWidget> shown;
    if (window == "main menu") {
      shown = std::make_unique<ui::TFormMenu>(dir_.path(), SettingsFile(dir_ / "dapan.ini"));
    } else if (window == "key editor") {
      shown = std::make_unique<ui::TFormJungdap>(workspace_);
    } else if (window == "reading window") {
      shown = std::make_unique<ui::TFormImCard>(workspace_, SettingsFile(dir_ / "dapan.ini"), base_.DepartmentListItems());
    } else if (window == "correction dialog") {
      auto dialog = std::make_unique<ui::TFormImEdit1>();
      dialog->Load(state_);
      shown = std::move(dialog);
    } else if (window == "rejection notice") {
      auto dialog = std::make_unique<ui::TFormImEdit2>();
      dialog->Load(state_);
      shown = std::move(dialog);
    } else if (window == "duplicate dialog") {
      auto dialog = std::make_unique<ui::TFormImEdit3>();
      dialog->Load(state_);
      shown = std::move(dialog);
    } else if (window == "browser") {
      shown = std::make_unique<ui::TFormImEdit4>(workspace_, base_.DepartmentListItems());
    } else if (window == "viewer") {
      auto dialog = std::make_unique<ui::TFormImEdit5>();
      dialog->LoadImage(workspace_.sheet_image_folder / "none.jpg");
      shown = std::move(dialog);
    } else if (window == "record editor") {
      auto dialog = std::make_unique<ui::TFormImEdit11>();
      dialog->Load(testing::StoredRecord(), workspace_.sheet_image_folder / "none.jpg");
      shown = std::move(dialog);
    } else {
      // It does its job once shown and closes itself: its texts are read before the job starts.
      shown = std::make_unique<ui::TFormPrint1>(workspace_, base_);
      shown->show();
      NoLatinOnly(Check(shown.get()));
      QTRY_VERIFY(!shown->isVisible());
      return;
    }
    Show(shown.get());
    NoLatinOnly(Check(shown.get()));
  }

  // The source dialogs run their own event loops: read while they are open, then cancelled.
  void sourceDialogs() {
    QWidget parent;
    QStringList found;
    WhenOpen([](QWidget* w) { return Titled(w, ui::kChooseSourceTitle); },
             [&](QWidget* w) {
               found << Check(w);
               ui::CloseOpenSourceDialog();
             });
    QVERIFY(!ui::ChooseSource(&parent, ""));
    NoLatinOnly(found);

    reading::SourceOptions options;
    options.files = {dir_ / "기초자료.xlsx", workspace_.sheet_image_folder};
    WhenOpen([](QWidget* w) { return Titled(w, ui::kSourceSettingsTitle); },
             [&](QWidget* w) {
               found << Check(w);
               ui::CloseOpenSourceDialog();
             });
    QVERIFY(!ui::EditSourceOptions(&parent, reading::PageSourceInfo::ImageFiles(), options));
    NoLatinOnly(found);
  }

  // The boxes and the file dialog are real here: Qt draws their buttons and labels.
  void messageBoxesAndFileDialog() {
    MessageBox::SetTestMode(false);
    QStringList found;
    QStringList buttons;
    WhenBoxOpen(QMessageBox::Ok, [&](QMessageBox* box) {
      found << Check(box);
      buttons = ButtonTexts(box->buttons());
    });
    ui::ShowNotice(nullptr, "120건 명단을 불러 왔습니다.");
    QCOMPARE(buttons, QStringList{QStringLiteral("확인")});

    WhenOpen([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
             [&](QWidget* w) {
               auto* dialog = static_cast<QFileDialog*>(w);
               dialog->setViewMode(QFileDialog::List);
               found << Check(dialog);
               // The detail view, once the folder is listed: its headings and the kinds of the
               // files and folders (the sizes and dates follow the system's own locale).
               dialog->setViewMode(QFileDialog::Detail);
               auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
               QVERIFY(tree);
               QTRY_VERIFY(tree->model()->rowCount(tree->rootIndex()) >= 3);
               QStringList details;
               for (int section = 0; section < tree->header()->count(); ++section) {
                 details << tree->model()->headerData(section, Qt::Horizontal).toString();
               }
               for (int row = 0; row < tree->model()->rowCount(tree->rootIndex()); ++row) {
                 details << tree->model()->index(row, 2, tree->rootIndex()).data().toString();
               }
               found << LatinOnly(details, Folders());
               buttons.clear();
               for (auto* box : dialog->findChildren<QDialogButtonBox*>()) buttons << ButtonTexts(box->buttons());
               dialog->reject();
             });
    const QString chosen = ui::FileDialog::GetOpenFileName(nullptr, QStringLiteral("파일 불러오기"),
                                                           QString::fromStdString(dir_.path().string()),
                                                           QStringLiteral("Excel Files (*.xls *.xlsx);;All Files (*.*)"));
    QVERIFY(chosen.isEmpty());
    QCOMPARE(buttons, (QStringList{QStringLiteral("열기"), QStringLiteral("취소")}));
    NoLatinOnly(found);
    MessageBox::SetTestMode(true);
  }

  // The delete question offers 예 and 아니요, and 아니요 answers no.
  void yesNoQuestionShowsKoreanButtons() {
    MessageBox::SetTestMode(false);
    QStringList buttons;
    QString caption;
    WhenBoxOpen(QMessageBox::No, [&](QMessageBox* box) {
      caption = box->windowTitle();
      buttons = ButtonTexts(box->buttons());
    });
    const bool yes = ui::AskYesNo(nullptr, "파일 삭제 확인",
                                  "02.영어영문학과 리딩된 현재학과 모든 자료를 삭제합니다\n\n정말 삭제할까요?");
    MessageBox::SetTestMode(true);
    QVERIFY(!yes);
    QCOMPARE(caption, QStringLiteral("파일 삭제 확인"));
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("아니요"), QStringLiteral("예")}));
  }
};

QTEST_MAIN(TestKoreanTexts)
#include "tst_korean_texts.moc"
