// The common dialogs on Qt Widgets: each is shown window-modal over its owner's desktop window and waits
// in the program's own message loop, so that the program's windows keep painting and its timers run.
#include "platform/backend/commondialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/backend/printers.h"

namespace backend {

namespace {

QString ToQ(const std::u16string& text) {
    return QString::fromStdU16String(text);
}
std::u16string FromQ(const QString& text) {
    return text.toStdU16String();
}

QColor ToQColor(std::uint32_t color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}
std::uint32_t FromQColor(const QColor& color) {
    return static_cast<std::uint32_t>(color.red()) | (static_cast<std::uint32_t>(color.green()) << 8) |
           (static_cast<std::uint32_t>(color.blue()) << 16);
}

// Widgets exist only under a QApplication, and only on its thread.
bool CanShowDialogs() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The desktop window that shows a top-level window of ours; windowing.cpp names each with this property.
QWindow* HostWindowOf(std::uintptr_t owner) {
    if (!owner)
        return nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->property("zelmorWindow").value<quintptr>() == owner)
            return window;
    return nullptr;
}

// Ties the dialog's desktop window to its owner's, so that the desktop keeps it above the owner; the
// dialog also blocks the owner's input.
void TieToOwner(QDialog& dialog, QWindow* parent) {
    dialog.winId(); // makes the dialog's desktop window, which can then be tied to its parent
    if (QWindow* own = dialog.windowHandle(); own && own->transientParent() != parent)
        own->setTransientParent(parent);
}

// Shows the dialog centred on its owner and serves the program's loop until the dialog is answered.
// Without an owner the dialog blocks none of the program's windows, as the program's own modal windows do.
bool Run(QDialog& dialog, std::uintptr_t owner, const DialogLoop& loop) {
    dialog.setWindowModality(Qt::WindowModal);
    QWindow* parent = HostWindowOf(owner);
    if (parent) {
        TieToOwner(dialog, parent);
        dialog.adjustSize();
        QRect frame = dialog.frameGeometry();
        frame.moveCenter(parent->geometry().center());
        dialog.move(frame.topLeft());
    }
    if (!loop.serve)
        return dialog.exec() == QDialog::Accepted;
    bool finished = false;
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&finished, &loop](int) {
        finished = true;
        if (loop.wake)
            loop.wake();
    });
    dialog.show();
    // Showing a dialog without a parent widget may choose a transient parent of its own.
    if (parent)
        TieToOwner(dialog, parent);
    while (!finished) {
        if (!loop.serve()) {
            dialog.reject();
            return false;
        }
    }
    return dialog.result() == QDialog::Accepted;
}

bool IsWildcardAll(const QString& pattern) {
    return pattern == QLatin1String("*.*");
}

} // namespace

std::u16string FileDialogNameFilter(const FileDialogFilter& filter) {
    QStringList patterns;
    for (const QString& pattern : ToQ(filter.patterns).split(u';', Qt::SkipEmptyParts)) {
        QString trimmed = pattern.trimmed();
        if (!trimmed.isEmpty())
            patterns.push_back(IsWildcardAll(trimmed) ? QStringLiteral("*") : trimmed);
    }
    if (patterns.isEmpty())
        patterns.push_back(QStringLiteral("*"));
    QString description = ToQ(filter.description).trimmed();
    if (description.isEmpty())
        description = patterns.join(u' ');
    // The dialog reads the patterns from the last parenthesis and, with the details hidden, shows the
    // description exactly as the program gave it.
    return FromQ(description + QStringLiteral(" (") + patterns.join(u' ') + u')');
}

bool RunFileDialog(FileDialogOptions& options, const DialogLoop& loop) {
    if (!CanShowDialogs())
        return false;
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(options.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (options.save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (options.multiSelect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode(options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.save || !options.overwritePrompt);
    dialog.setWindowTitle(options.title.empty() ? QString::fromUtf16(options.save ? u"Save As" : u"Open")
                                                : ToQ(options.title));

    // A name that carries a folder starts there (relative to the initial folder); otherwise the initial
    // folder, or the current one.
    QString folder = options.initialDir.empty() ? QDir::currentPath() : ToQ(options.initialDir);
    QString name = ToQ(options.fileName);
    if (name.contains(u'/')) {
        QFileInfo info(QDir(folder), name);
        folder = info.absolutePath();
        name = info.fileName();
    }
    dialog.setDirectory(folder);
    if (!name.isEmpty())
        dialog.selectFile(name);

    QString suffix = ToQ(options.defaultExt);
    while (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);

    QStringList nameFilters;
    for (const FileDialogFilter& filter : options.filters)
        nameFilters.push_back(ToQ(FileDialogNameFilter(filter)));
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        std::size_t index = std::min(options.filterIndex, options.filters.size() - 1);
        dialog.selectNameFilter(nameFilters.value(static_cast<qsizetype>(index)));
    }

    if (!Run(dialog, options.owner, loop))
        return false;
    options.files.clear();
    for (const QString& file : dialog.selectedFiles())
        options.files.push_back(FromQ(QDir::cleanPath(file)));
    // Two filters may read the same; the first of them is the answer.
    qsizetype chosen = nameFilters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0)
        options.filterIndex = static_cast<std::size_t>(chosen);
    return !options.files.empty();
}

bool RunFolderDialog(FolderDialogOptions& options, const DialogLoop& loop) {
    if (!CanShowDialogs())
        return false;
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!options.title.empty())
        dialog.setWindowTitle(ToQ(options.title));
    // The dialog starts in root but does not keep the user inside it; the one caller, the console's
    // autosave folder, names no root.
    std::u16string start = !options.directory.empty() ? options.directory : options.root;
    dialog.setDirectory(start.empty() ? QDir::currentPath() : ToQ(start));
    if (!Run(dialog, options.owner, loop))
        return false;
    QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    options.directory = FromQ(QDir::cleanPath(chosen.front()));
    return true;
}

bool RunColorDialog(ColorDialogOptions& options, const DialogLoop& loop) {
    if (!CanShowDialogs())
        return false;
    // The dialog keeps one set of custom colours for the whole program: each request brings its own, and
    // the slots it leaves out are white, as a fresh set is.
    int customCount = QColorDialog::customCount();
    for (int i = 0; i < customCount; ++i)
        QColorDialog::setCustomColor(i, static_cast<std::size_t>(i) < options.customColors.size()
                                            ? ToQColor(options.customColors[static_cast<std::size_t>(i)])
                                            : QColor(Qt::white));
    QColorDialog dialog;
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(ToQColor(options.color));
    if (!Run(dialog, options.owner, loop))
        return false;
    options.customColors.resize(
        std::max<std::size_t>(options.customColors.size(), static_cast<std::size_t>(customCount)));
    for (int i = 0; i < customCount; ++i)
        options.customColors[static_cast<std::size_t>(i)] = FromQColor(QColorDialog::customColor(i));
    options.color = FromQColor(dialog.selectedColor());
    return true;
}

namespace {

// The colours a font may take, in the order and with the names the desktop's font dialog lists them.
struct NamedColour {
    const char* name;
    std::uint32_t color; // COLORREF
};
constexpr NamedColour kFontColours[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080},  {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080},  {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},     {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
};

QIcon SwatchOf(std::uint32_t color) {
    QPixmap swatch(24, 12);
    swatch.fill(ToQColor(color));
    return QIcon(swatch);
}

// The colour list goes under the dialog's effects (underline and strike-out), where the desktop's font
// dialog has it. A colour outside the sixteen is listed as "Custom", so that accepting keeps it. The
// list is named so that tests find it; null when the dialog has no effects box to hold it.
QComboBox* AddColourList(QFontDialog& dialog, std::uint32_t color) {
    // The dialog has two boxes: the sample, and the effects with their check boxes.
    QGroupBox* effects = nullptr;
    for (QGroupBox* box : dialog.findChildren<QGroupBox*>())
        if (box->findChild<QCheckBox*>() && box->layout())
            effects = box;
    if (!effects)
        return nullptr;
    auto* list = new QComboBox(effects);
    list->setObjectName(QStringLiteral("fontColour"));
    int current = -1;
    for (const NamedColour& entry : kFontColours) {
        if (entry.color == (color & 0xFFFFFF))
            current = list->count();
        list->addItem(SwatchOf(entry.color), QString::fromLatin1(entry.name),
                      QVariant::fromValue(entry.color));
    }
    if (current < 0) {
        current = list->count();
        list->addItem(SwatchOf(color), QStringLiteral("Custom"), QVariant::fromValue(color & 0xFFFFFF));
    }
    list->setCurrentIndex(current);
    effects->layout()->addWidget(new QLabel(QStringLiteral("&Color:"), effects));
    effects->layout()->addWidget(list);
    return list;
}

} // namespace

bool RunFontDialog(FontDialogOptions& options, const DialogLoop& loop) {
    if (!CanShowDialogs())
        return false;
    QFont font(ToQ(options.name));
    if (options.size > 0)
        font.setPointSize(options.size);
    font.setBold(options.bold);
    font.setItalic(options.italic);
    font.setUnderline(options.underline);
    font.setStrikeOut(options.strikeOut);
    QFontDialog dialog;
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setCurrentFont(font);
    QComboBox* colours = AddColourList(dialog, options.color);
    if (!Run(dialog, options.owner, loop))
        return false;
    if (colours)
        options.color = colours->currentData().value<std::uint32_t>();
    QFont chosen = dialog.selectedFont();
    options.name = FromQ(chosen.family());
    if (chosen.pointSizeF() > 0)
        options.size = static_cast<int>(std::lround(chosen.pointSizeF()));
    options.bold = chosen.bold();
    options.italic = chosen.italic();
    options.underline = chosen.underline();
    options.strikeOut = chosen.strikeOut();
    return true;
}

namespace {

// The print and print set-up dialog: the program's printers (the system's and the PDF printer), the file
// the PDF printer writes, with a browse button, and for printing the copies and the pages. A PDF printer
// without a file cannot be accepted.
class PrintDialogWindow final : public QDialog {
public:
    explicit PrintDialogWindow(const PrintDialogOptions& options)
        : FPrinters(options.printers), FSetup(options.setup),
          FPdf(FromQ(QString::fromLatin1(printers::PdfPrinterName))), FProposed(ToQ(options.outputFile)) {
        setWindowTitle(options.setup ? QStringLiteral("Print Setup") : QStringLiteral("Print"));
        auto* form = new QFormLayout;
        FPrinter = new QComboBox(this);
        for (const std::u16string& name : FPrinters)
            FPrinter->addItem(ToQ(name));
        form->addRow(QStringLiteral("&Printer:"), FPrinter);

        FFile = new QLineEdit(ToQ(options.outputFile), this);
        FFile->setMinimumWidth(FFile->fontMetrics().averageCharWidth() * 40);
        FBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
        auto* fileRow = new QHBoxLayout;
        fileRow->addWidget(FFile, 1);
        fileRow->addWidget(FBrowse);
        FFileLabel = new QLabel(QStringLiteral("&File:"), this);
        FFileLabel->setBuddy(FFile);
        form->addRow(FFileLabel, fileRow);

        if (!FSetup) {
            FAll = new QRadioButton(QStringLiteral("&All"), this);
            FRange = new QRadioButton(QStringLiteral("Pa&ges"), this);
            FFrom = new QSpinBox(this);
            FTo = new QSpinBox(this);
            const int lowest = std::max(options.minPage, 1);
            const int highest = options.maxPage > 0 ? std::max(options.maxPage, lowest) : 9999;
            for (QSpinBox* box : {FFrom, FTo})
                box->setRange(lowest, highest);
            const bool range = options.fromPage > 0 && options.toPage >= options.fromPage;
            FFrom->setValue(range ? options.fromPage : lowest);
            FTo->setValue(range ? options.toPage : lowest);
            (range ? FRange : FAll)->setChecked(true);
            auto* pages = new QHBoxLayout;
            pages->addWidget(FAll);
            pages->addWidget(FRange);
            pages->addWidget(FFrom);
            pages->addWidget(new QLabel(QStringLiteral("to"), this));
            pages->addWidget(FTo);
            pages->addStretch(1);
            form->addRow(QStringLiteral("Pages:"), pages);

            FCopies = new QSpinBox(this);
            FCopies->setRange(1, 999);
            FCopies->setValue(std::max(options.copies, 1));
            FCollate = new QCheckBox(QStringLiteral("C&ollate"), this);
            FCollate->setChecked(options.collate);
            auto* copies = new QHBoxLayout;
            copies->addWidget(FCopies);
            copies->addWidget(FCollate);
            copies->addStretch(1);
            auto* copiesLabel = new QLabel(QStringLiteral("&Copies:"), this);
            copiesLabel->setBuddy(FCopies);
            form->addRow(copiesLabel, copies);
            auto enableRange = [this] {
                FFrom->setEnabled(FRange->isChecked());
                FTo->setEnabled(FRange->isChecked());
            };
            connect(FRange, &QRadioButton::toggled, this, enableRange);
            enableRange();
        }

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        if (!FSetup)
            buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Print"));
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(buttons);

        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(FPrinter, &QComboBox::currentIndexChanged, this, [this] { FollowPrinter(); });
        connect(FBrowse, &QPushButton::clicked, this, [this] { Browse(); });
        if (options.printer < FPrinters.size())
            FPrinter->setCurrentIndex(static_cast<int>(options.printer));
        FollowPrinter();
    }

    void accept() override {
        if (WritesFile() && FFile->text().trimmed().isEmpty()) {
            FFile->setFocus(Qt::OtherFocusReason);
            return;
        }
        QDialog::accept();
    }

    // The choice, into the options; the pages and copies only for printing.
    void Answer(PrintDialogOptions& options) const {
        if (FPrinter->currentIndex() >= 0)
            options.printer = static_cast<std::size_t>(FPrinter->currentIndex());
        if (WritesFile())
            options.outputFile = FromQ(ChosenFile());
        if (FSetup)
            return;
        options.copies = FCopies->value();
        options.collate = FCollate->isChecked();
        options.fromPage = FRange->isChecked() ? FFrom->value() : 0;
        options.toPage = FRange->isChecked() ? FTo->value() : 0;
    }

    // For tests: what the dialog shows, and a user's choice of printer and file.
    void Read(PrintDialogView& view) const {
        view.printers.clear();
        for (int i = 0; i < FPrinter->count(); ++i)
            view.printers.push_back(FromQ(FPrinter->itemText(i)));
        view.printer = static_cast<std::size_t>(std::max(FPrinter->currentIndex(), 0));
        view.file = FromQ(FFile->text());
        view.fileEnabled = FFile->isEnabled() && FBrowse->isEnabled();
    }
    void Choose(std::size_t printer, const std::u16string& file) {
        if (printer < FPrinters.size())
            FPrinter->setCurrentIndex(static_cast<int>(printer));
        if (FFile->isEnabled())
            FFile->setText(ToQ(file));
    }

private:
    bool WritesFile() const {
        const int index = FPrinter->currentIndex();
        return index >= 0 && static_cast<std::size_t>(index) < FPrinters.size() &&
               FPrinters[static_cast<std::size_t>(index)] == FPdf;
    }

    // Only the PDF printer writes a file, so only it offers the field.
    void FollowPrinter() {
        const bool file = WritesFile();
        FFileLabel->setEnabled(file);
        FFile->setEnabled(file);
        FBrowse->setEnabled(file);
    }

    // The field's name as a full path: a relative name is taken in the folder of the name proposed, and a
    // name without extension gets ".pdf".
    QString ChosenFile() const {
        QString name = FFile->text().trimmed();
        QFileInfo info(name);
        if (info.suffix().isEmpty())
            name += QStringLiteral(".pdf");
        return QDir::cleanPath(QDir(ProposedFolder()).absoluteFilePath(name));
    }
    QString ProposedFolder() const {
        return QFileInfo(FProposed).isAbsolute() ? QFileInfo(FProposed).absolutePath() : QDir::homePath();
    }

    // The file dialog is window-modal on this one and answers through its signal, so that no second loop
    // runs inside the program's.
    void Browse() {
        auto* browse = new QFileDialog(this, QStringLiteral("Save As"));
        browse->setAttribute(Qt::WA_DeleteOnClose);
        browse->setOption(QFileDialog::DontUseNativeDialog);
        // The program asks before it replaces a file, once, whichever way the name was chosen.
        browse->setOption(QFileDialog::DontConfirmOverwrite);
        browse->setAcceptMode(QFileDialog::AcceptSave);
        browse->setFileMode(QFileDialog::AnyFile);
        browse->setNameFilters({QStringLiteral("PDF files (*.pdf)"), QStringLiteral("All files (*)")});
        browse->setDefaultSuffix(QStringLiteral("pdf"));
        const QString current = ChosenFile();
        browse->setDirectory(QFileInfo(current).absolutePath());
        browse->selectFile(QFileInfo(current).fileName());
        connect(browse, &QFileDialog::fileSelected, this,
                [this](const QString& file) { FFile->setText(QDir::cleanPath(file)); });
        browse->open();
    }

    std::vector<std::u16string> FPrinters;
    bool FSetup;
    std::u16string FPdf;
    QString FProposed; // the file the dialog started with
    QComboBox* FPrinter = nullptr;
    QLabel* FFileLabel = nullptr;
    QLineEdit* FFile = nullptr;
    QPushButton* FBrowse = nullptr;
    QRadioButton* FAll = nullptr;
    QRadioButton* FRange = nullptr;
    QSpinBox* FFrom = nullptr;
    QSpinBox* FTo = nullptr;
    QSpinBox* FCopies = nullptr;
    QCheckBox* FCollate = nullptr;
};

} // namespace

bool RunPrintDialog(PrintDialogOptions& options, const DialogLoop& loop) {
    if (!CanShowDialogs())
        return false;
    PrintDialogWindow dialog(options);
    if (!Run(dialog, options.owner, loop))
        return false;
    dialog.Answer(options);
    return true;
}

namespace {

// The shown dialog of the given kind, for the calls that answer dialogs as a user would.
template <typename Dialog = QDialog> Dialog* OpenDialog() {
    if (!CanShowDialogs())
        return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<Dialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

void SendKey(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

void TypeInto(QFileDialog* dialog, QLineEdit* edit, const std::u16string& text) {
    // The user works in the dialog: it is the active window and the field has the focus, which the
    // dialog's selection follows.
    QApplication::setActiveWindow(dialog);
    edit->setFocus(Qt::OtherFocusReason);
    edit->clear();
    // While the completion list is open it takes the keys, as it does when the user types; it passes
    // them on to the field.
    auto target = [edit]() -> QWidget* {
        QCompleter* completer = edit->completer();
        if (completer && completer->popup() && completer->popup()->isVisible())
            return completer->popup();
        return edit;
    };
    for (QChar c : ToQ(text)) {
        int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        SendKey(target(), key, QString(c));
    }
    // Enter in the completion list would only take the completion: the user closes the list first.
    if (QWidget* list = target(); list != edit)
        list->hide();
    SendKey(edit, Qt::Key_Return, QStringLiteral("\r"));
}

} // namespace

bool TypeIntoFileDialog(const std::u16string& text, InputTiming timing) {
    auto* dialog = qobject_cast<QFileDialog*>(OpenDialog());
    if (!dialog)
        return false;
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit)
        return false;
    if (timing == InputTiming::Now)
        TypeInto(dialog, edit, text);
    else
        QTimer::singleShot(0, edit, [dialog = QPointer<QFileDialog>(dialog), edit, text] {
            if (dialog)
                TypeInto(dialog, edit, text);
        });
    return true;
}

bool ReadPrintDialog(PrintDialogView& view) {
    PrintDialogWindow* dialog = OpenDialog<PrintDialogWindow>();
    if (!dialog)
        return false;
    dialog->Read(view);
    return true;
}

bool ChooseInPrintDialog(std::size_t printer, const std::u16string& file) {
    PrintDialogWindow* dialog = OpenDialog<PrintDialogWindow>();
    if (!dialog)
        return false;
    dialog->Choose(printer, file);
    return true;
}

bool PickFontDialogColor(const std::u16string& name) {
    QFontDialog* dialog = OpenDialog<QFontDialog>();
    auto* list = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("fontColour")) : nullptr;
    if (!list)
        return false;
    const int index = list->findText(ToQ(name));
    if (index < 0)
        return false;
    list->setCurrentIndex(index);
    return true;
}

bool ActivateOpenDialog() {
    QDialog* dialog = OpenDialog();
    if (!dialog)
        return false;
    QPointer<QDialog> shown(dialog);
    auto activate = [shown] {
        if (shown && shown->isVisible()) {
            shown->raise();
            shown->activateWindow();
        }
    };
    activate();
    // Once more after the events at hand: the box's window goes after this, and with no window manager
    // its going hands the focus to whatever the program activates next.
    QTimer::singleShot(0, dialog, activate);
    return true;
}

bool FinishOpenDialog(bool accept) {
    QDialog* dialog = OpenDialog();
    if (!dialog)
        return false;
    if (accept)
        dialog->accept();
    else
        dialog->reject();
    return true;
}

} // namespace backend
