// The dialog service: which service answers, MessageBox on top of it, the recording service tests use,
// and the desktop's common dialogs that the real service shows.
#include "platform/win32/dialogs.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

#include "platform/backend/commondialogs.h"
#include "platform/backend/windowing.h"
#include "platform/rtl/Trace.h"
#include "platform/rtl/UString.h"
#include "platform/win32/winerror.h"

namespace win32 {

namespace {

// Channel for the warnings in this file: a scripted message answer the box does not offer, and a
// common dialog asked for with no display.
const Trace::Channel TraceDialog("dialog");

// The installed service, or null when the window service answers; exchange lets SetDialogService
// swap it and return the old one in a single atomic step.
std::atomic<DialogService*> gInstalled{nullptr};

// Maps a service answer back to a MessageBox return value; All, NoToAll and YesToAll have no Win32
// ID and come back as IDCANCEL.
int ButtonToID(DialogButton button) {
    switch (button) {
    case DialogButton::Ok:
        return IDOK;
    case DialogButton::Cancel:
        return IDCANCEL;
    case DialogButton::Abort:
        return IDABORT;
    case DialogButton::Retry:
        return IDRETRY;
    case DialogButton::Ignore:
        return IDIGNORE;
    case DialogButton::Yes:
        return IDYES;
    case DialogButton::No:
        return IDNO;
    case DialogButton::Close:
        return IDCLOSE;
    case DialogButton::Help:
        return IDHELP;
    case DialogButton::TryAgain:
        return IDTRYAGAIN;
    case DialogButton::Continue:
        return IDCONTINUE;
    default:
        return IDCANCEL; // the framework's own buttons never come from a Win32 box
    }
}

} // namespace

// The ampersand marks the letter that becomes the button's access key; OK and Cancel have none.
String DialogButtonCaption(DialogButton button) {
    switch (button) {
    case DialogButton::Ok:
        return u"OK";
    case DialogButton::Cancel:
        return u"Cancel";
    case DialogButton::Abort:
        return u"&Abort";
    case DialogButton::Retry:
        return u"&Retry";
    case DialogButton::Ignore:
        return u"&Ignore";
    case DialogButton::Yes:
        return u"&Yes";
    case DialogButton::No:
        return u"&No";
    case DialogButton::All:
        return u"&All";
    case DialogButton::NoToAll:
        return u"N&o to All";
    case DialogButton::YesToAll:
        return u"Yes to &All";
    case DialogButton::Help:
        return u"&Help";
    case DialogButton::Close:
        return u"&Close";
    case DialogButton::TryAgain:
        return u"&Try Again";
    case DialogButton::Continue:
        return u"&Continue";
    }
    // Reached only for a value outside the enumerators, since the switch covers each one.
    return String();
}

DialogService& GetDialogService() {
    // Loaded on every call, so installing or removing a service changes who answers the very next
    // request.
    DialogService* service = gInstalled.load();
    return service ? *service : WindowDialogService();
}

DialogService* SetDialogService(DialogService* service) {
    return gInstalled.exchange(service);
}

// Installs itself while being built; FPrevious keeps the service it replaced, so nested recorders
// hand the service back one level at a time.
RecordingDialogService::RecordingDialogService() : FPrevious(SetDialogService(this)) {}

RecordingDialogService::~RecordingDialogService() {
    // Reinstalls whatever was in place before, which is null when no service had been installed.
    SetDialogService(FPrevious);
}

DialogButton RecordingDialogService::ShowMessage(const MessageRequest& request) {
    // The request is recorded and OnRequest runs before any answer is chosen, so a callback sees
    // the box as asked.
    Record record;
    record.kind = Record::Kind::Message;
    record.message = request;
    FRecords.push_back(record);
    if (OnRequest)
        OnRequest(record);
    // at() throws std::out_of_range when defaultButton is not an index into buttons; MessageBoxW
    // clamps it before asking.
    DialogButton answer = request.buttons.at(request.defaultButton);
    // Scripted answers are used in order, one per message, and one is consumed even when the box
    // does not offer it.
    if (!FMessageAnswers.empty()) {
        DialogButton scripted = FMessageAnswers.front();
        FMessageAnswers.pop_front();
        bool offered = false;
        // Example: Cancel scripted for a Yes/No box is not offered, so the warning is logged and
        // the default button, Yes, is returned.
        for (DialogButton button : request.buttons)
            offered = offered || button == scripted;
        if (offered)
            answer = scripted;
        else
            ZWARN(TraceDialog, "scripted answer %d is not a button of \"%s\"", static_cast<int>(scripted),
                  StringToUtf8(request.text).c_str());
    }
    return answer;
}

bool RecordingDialogService::InputQuery(InputRequest& request) {
    Record record;
    record.kind = Record::Kind::Input;
    // Copied before the answer is applied, so the record holds the initial texts.
    record.input = request;
    FRecords.push_back(record);
    if (OnRequest)
        OnRequest(record);
    // With no script the query is accepted and the values keep their initial texts.
    if (FInputAnswers.empty())
        return true;
    InputAnswer answer = std::move(FInputAnswers.front());
    FInputAnswers.pop_front();
    // A cancelled answer leaves request.values as they were.
    if (!answer.accept)
        return false;
    // Fields the script leaves out keep their texts.
    for (size_t i = 0; i < answer.values.size() && i < request.values.size(); ++i)
        request.values[i] = answer.values[i];
    return true;
}

// Unlike messages, the first answer of the matching kind is taken, not the front one, so answers
// for different dialogs may be queued in any order; with no match the dialog counts as cancelled.
bool RecordingDialogService::Common(Record& record) {
    FRecords.push_back(record);
    if (OnRequest)
        OnRequest(record);
    auto it = std::find_if(FAnswers.begin(), FAnswers.end(),
                           [&record](const CommonAnswer& answer) { return answer.kind == record.kind; });
    if (it == FAnswers.end())
        return false;
    // Moved out before erase, which would invalidate the iterator.
    CommonAnswer answer = std::move(*it);
    FAnswers.erase(it);
    // The change edits only the local record; FRecords already holds the copy taken before it, as
    // asked.
    if (answer.accept)
        answer.change(record);
    return answer.accept;
}

// slot picks the Record member for this kind; the answer is copied back into the caller's request
// only when accepted, so a cancel leaves it untouched.
template <typename Request>
bool RecordingDialogService::Ask(Record::Kind kind, Request Record::*slot, Request& request) {
    Record record;
    record.kind = kind;
    record.*slot = request;
    bool accepted = Common(record);
    if (accepted)
        request = record.*slot;
    return accepted;
}

bool RecordingDialogService::FileDialog(FileRequest& request) {
    // Each common-dialog override only names its kind and its Record slot.
    return Ask(Record::Kind::File, &Record::file, request);
}

bool RecordingDialogService::SelectFolder(FolderRequest& request) {
    return Ask(Record::Kind::Folder, &Record::folder, request);
}

bool RecordingDialogService::ChooseColor(ColorRequest& request) {
    return Ask(Record::Kind::Color, &Record::color, request);
}

bool RecordingDialogService::ChooseFont(FontRequest& request) {
    return Ask(Record::Kind::Font, &Record::font, request);
}

bool RecordingDialogService::PrintDialog(PrintRequest& request) {
    return Ask(Record::Kind::Print, &Record::print, request);
}

namespace {

// One round of the program's message loop while a common dialog is open; false when the program is
// quitting (the quit is posted again for the caller's own loop).
bool ServeOneMessage() {
    MSG msg{};
    // GetMessageW returns 0 for WM_QUIT and -1 on error; either one ends the serving.
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
        // The quit is posted again with its exit code, so the caller's own loop still sees it
        // after the dialog.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    if (got == -1)
        return false;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

// A common dialog shown over owner. Only the framework's dialog components ask for one, and they are
// modal for the whole program: none of its windows takes input meanwhile, and the owner is active again
// afterwards.
class CommonDialogScope {
public:
    // Task-modal: every visible, enabled top-level window of the thread is disabled, plus the
    // owner.
    explicit CommonDialogScope(HWND owner) : FModal(owner, true) {}

    // The desktop window the dialog sits on: the one of the owner's top-level window.
    std::uintptr_t Host() const {
        // GA_ROOT climbs from a child owner to its top-level window; with no owner the host is 0.
        HWND top = FModal.Owner() ? GetAncestor(FModal.Owner(), GA_ROOT) : nullptr;
        return reinterpret_cast<std::uintptr_t>(top);
    }
    backend::DialogLoop Loop() const {
        // The thread is captured here, so the waking function posts to the thread that runs
        // ServeOneMessage.
        DWORD thread = GetCurrentThreadId();
        // The dialog is answered inside the wait for a message: a message of no meaning ends the wait.
        return {ServeOneMessage, [thread] { PostThreadMessageW(thread, WM_NULL, 0, 0); }};
    }

private:
    // Its destructor runs at the end of each DialogService method, on every return path, enabling
    // the windows again and activating the owner.
    ModalScope FModal;
};

// Without a display nobody could answer a dialog, which would then wait for ever: it is cancelled.
bool CanShowCommonDialog(const char* what) {
    // Both a desktop and the GUI thread are required; otherwise the dialog is treated as
    // cancelled.
    if (backend::HostWindowsAvailable() && backend::IsGuiThread())
        return true;
    ZWARN(TraceDialog, "no display to show the %s dialog on; answered as cancelled", what);
    return false;
}

} // namespace

// A handle that is not a window becomes null, so End and Host skip it.
ModalScope::ModalScope(HWND owner, bool taskModal) : FOwner(owner && IsWindow(owner) ? owner : nullptr) {
    if (taskModal) {
        // The capture-less lambda converts to the callback pointer; the list travels in the
        // LPARAM, and returning TRUE keeps enumerating.
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND top, LPARAM list) {
                // Windows already disabled are not collected, so End does not enable windows that
                // another modal window disabled.
                if (IsWindowVisible(top) && IsWindowEnabled(top))
                    reinterpret_cast<std::vector<HWND>*>(list)->push_back(top);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&FDisabled));
    }
    // The owner goes too, shown or not (a child owner stands for its top-level window's input).
    if (FOwner && IsWindowEnabled(FOwner) &&
        std::find(FDisabled.begin(), FDisabled.end(), FOwner) == FDisabled.end())
        FDisabled.push_back(FOwner);
    // Disabling only after the list is complete keeps the enumeration from seeing its own changes.
    for (HWND window : FDisabled)
        EnableWindow(window, FALSE);
}

void ModalScope::End() {
    // std::exchange marks the scope ended and returns the old flag, so an explicit End followed by
    // the destructor runs the body once.
    if (std::exchange(FEnded, true))
        return;
    for (HWND window : FDisabled)
        if (IsWindow(window))
            EnableWindow(window, TRUE);
    if (!FOwner || !IsWindow(FOwner))
        return;
    // An owner that stays disabled lies under another modal window: a common dialog of the desktop, over
    // which a timer's message showed, takes the activation back, so that it answers its keys again.
    if (IsWindowEnabled(FOwner) || !backend::ActivateOpenDialog())
        SetActiveWindow(FOwner);
}

bool DialogService::FileDialog(FileRequest& request) {
    // Checked before the scope exists, so without a display no window is disabled.
    if (!CanShowCommonDialog("file"))
        return false;
    CommonDialogScope scope(request.owner);
    backend::FileDialogOptions options;
    options.save = request.kind == FileRequest::Kind::Save;
    options.owner = scope.Host();
    options.title = request.title;
    options.initialDir = request.initialDir;
    // Only the first entry serves as the name shown; files is replaced with the chosen paths on
    // accept.
    if (!request.files.empty())
        options.fileName = request.files.front();
    options.defaultExt = request.defaultExt;
    for (const FileFilter& filter : request.filters)
        options.filters.push_back({filter.description, filter.patterns});
    options.filterIndex = request.filterIndex;
    options.multiSelect = request.multiSelect;
    options.fileMustExist = request.fileMustExist;
    // The desktop's dialog takes a typed name in a missing folder; the caller keeps pathMustExist by
    // refusing such a name and asking again (TOpenDialog does).
    options.overwritePrompt = request.overwritePrompt;
    // On cancel the request is left unchanged.
    if (!backend::RunFileDialog(options, scope.Loop()))
        return false;
    // Only the chosen files and the filter index come back; the other fields stay as the caller
    // set them.
    request.files = options.files;
    request.filterIndex = options.filterIndex;
    return true;
}

bool DialogService::SelectFolder(FolderRequest& request) {
    if (!CanShowCommonDialog("folder"))
        return false;
    CommonDialogScope scope(request.owner);
    backend::FolderDialogOptions options;
    options.owner = scope.Host();
    options.title = request.caption;
    options.directory = request.directory;
    options.root = request.root;
    if (!backend::RunFolderDialog(options, scope.Loop()))
        return false;
    request.directory = options.directory;
    return true;
}

bool DialogService::ChooseColor(ColorRequest& request) {
    if (!CanShowCommonDialog("colour"))
        return false;
    CommonDialogScope scope(request.owner);
    backend::ColorDialogOptions options;
    options.owner = scope.Host();
    options.color = request.color;
    // The custom colours are copied in and back, so changes made in the dialog reach the caller.
    options.customColors.assign(request.customColors.begin(), request.customColors.end());
    if (!backend::RunColorDialog(options, scope.Loop()))
        return false;
    request.customColors.assign(options.customColors.begin(), options.customColors.end());
    request.color = options.color;
    return true;
}

bool DialogService::ChooseFont(FontRequest& request) {
    if (!CanShowCommonDialog("font"))
        return false;
    CommonDialogScope scope(request.owner);
    backend::FontDialogOptions options;
    options.owner = scope.Host();
    options.name = request.name;
    options.size = request.size;
    options.bold = request.bold;
    options.italic = request.italic;
    options.underline = request.underline;
    options.strikeOut = request.strikeOut;
    options.color = request.color;
    if (!backend::RunFontDialog(options, scope.Loop()))
        return false;
    // On accept every font field is copied back, including the colour.
    request.name = options.name;
    request.size = options.size;
    request.bold = options.bold;
    request.italic = options.italic;
    request.underline = options.underline;
    request.strikeOut = options.strikeOut;
    request.color = options.color;
    return true;
}

bool DialogService::PrintDialog(PrintRequest& request) {
    if (!CanShowCommonDialog("print"))
        return false;
    CommonDialogScope scope(request.owner);
    backend::PrintDialogOptions options;
    options.setup = request.kind == PrintRequest::Kind::Setup;
    options.owner = scope.Host();
    options.printers = request.printers;
    options.printer = request.printer;
    options.copies = request.copies;
    options.collate = request.collate;
    options.fromPage = request.fromPage;
    options.toPage = request.toPage;
    options.minPage = request.minPage;
    options.maxPage = request.maxPage;
    options.outputFile = request.outputFile;
    if (!backend::RunPrintDialog(options, scope.Loop()))
        return false;
    // printers, minPage and maxPage are inputs only and are not copied back.
    request.outputFile = options.outputFile;
    request.printer = options.printer;
    request.copies = options.copies;
    request.collate = options.collate;
    request.fromPage = options.fromPage;
    request.toPage = options.toPage;
    return true;
}

} // namespace win32

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    using win32::DialogButton;
    // The owner is checked before the type, so a bad owner with a bad type reports
    // ERROR_INVALID_WINDOW_HANDLE.
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    win32::MessageRequest request;
    request.owner = owner;
    request.taskModal = (type & MB_TASKMODAL) != 0;
    // A null text shows as an empty box.
    request.text = text ? String(text) : String();
    request.caption = caption ? String(caption) : String(u"Error");
    // The low four bits choose the button set; an unknown value fails before any dialog is shown.
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        request.buttons = {DialogButton::Ok};
        break;
    case MB_OKCANCEL:
        request.buttons = {DialogButton::Ok, DialogButton::Cancel};
        break;
    case MB_ABORTRETRYIGNORE:
        request.buttons = {DialogButton::Abort, DialogButton::Retry, DialogButton::Ignore};
        break;
    case MB_YESNOCANCEL:
        request.buttons = {DialogButton::Yes, DialogButton::No, DialogButton::Cancel};
        break;
    case MB_YESNO:
        request.buttons = {DialogButton::Yes, DialogButton::No};
        break;
    case MB_RETRYCANCEL:
        request.buttons = {DialogButton::Retry, DialogButton::Cancel};
        break;
    case MB_CANCELTRYCONTINUE:
        request.buttons = {DialogButton::Cancel, DialogButton::TryAgain, DialogButton::Continue};
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Help is always added last, after the set's own buttons.
    if (type & MB_HELP)
        request.buttons.push_back(DialogButton::Help);
    // The four icon values each map to one DialogIcon; any other value in the icon bits shows no
    // icon.
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        request.icon = win32::DialogIcon::Error;
        break;
    case MB_ICONQUESTION:
        request.icon = win32::DialogIcon::Question;
        break;
    case MB_ICONEXCLAMATION:
        request.icon = win32::DialogIcon::Warning;
        break;
    case MB_ICONASTERISK:
        request.icon = win32::DialogIcon::Information;
        break;
    default:
        request.icon = win32::DialogIcon::None;
        break;
    }
    // A default button past the last one falls back to the first, as Win32 does.
    size_t defaultButton = (type & MB_DEFMASK) >> 8;
    // Example: MB_YESNO | MB_DEFBUTTON3 gives index 2, which is not below 2 buttons, so Yes (index
    // 0) is the default; MB_DEFBUTTON2 would give No.
    request.defaultButton = defaultButton < request.buttons.size() ? defaultButton : 0;
    // Escape answers Cancel where there is one, OK in a box with only OK, and nothing otherwise.
    request.cancellable = false;
    // cancelButton keeps its initial Cancel here, so Escape answers with the Cancel button.
    for (DialogButton button : request.buttons)
        if (button == DialogButton::Cancel)
            request.cancellable = true;
    // The type test covers MB_OK | MB_HELP, where Help makes two buttons but Escape still answers
    // OK.
    if (request.buttons.size() == 1 || (type & MB_TYPEMASK) == MB_OK) {
        request.cancellable = true;
        request.cancelButton = DialogButton::Ok;
    }
    // The chosen button goes back through ButtonToID to the Win32 ID MessageBox returns.
    return win32::ButtonToID(win32::GetDialogService().ShowMessage(request));
}
