// The serial port component: construction, properties, the setting groups, opening and closing,
// applying the settings to the device, the update bracket and links.
#include "serial/CPort.h"

#include <algorithm>

#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/winerror.h"
#include "serial/CPortSetup.h"

// ---- Setting groups ----

DEFINE_CLASS(TComParity, PROPERTY(Bits).Default(prNone), PROPERTY(Check).Default(false),
             PROPERTY(Replace).Default(false), PROPERTY(ReplaceChar).Default(0))

void TComParity::Assign(TPersistent* source) {
    // Copies only the stored fields and neither calls Changed nor touches FComPort, so the target
    // stays attached to its own port; the port's SetParity applies the line settings itself
    // afterwards.
    if (auto* parity = dynamic_cast<TComParity*>(source)) {
        FBits = parity->FBits;
        FCheck = parity->FCheck;
        FReplace = parity->FReplace;
        FReplaceChar = parity->FReplaceChar;
        return;
    }
    TPersistent::Assign(source);
}

// A group not attached to a port only stores its values; an attached one still applies nothing
// while the port is closed, updating or being designed or loaded, because ApplyLineSettings checks
// CanApply first.
void TComParity::Changed() {
    if (FComPort)
        FComPort->ApplyLineSettings();
}

// Each setter of the groups stores a changed value and asks the port to apply its area again.
#define COMPORT_GROUP_SETTER(Class, Name, Type)                                                              \
    void Class::Set##Name(Type value) {                                                                      \
        if (F##Name == value)                                                                                \
            return;                                                                                          \
        F##Name = value;                                                                                     \
        Changed();                                                                                           \
    }

// Each setter compares first, so writing the value already stored never reaches the device.
COMPORT_GROUP_SETTER(TComParity, Bits, TParityBits)
COMPORT_GROUP_SETTER(TComParity, Check, bool)
COMPORT_GROUP_SETTER(TComParity, Replace, bool)
COMPORT_GROUP_SETTER(TComParity, ReplaceChar, Char)

DEFINE_CLASS(TComFlowControl, PROPERTY(OutCTSFlow).Default(false), PROPERTY(OutDSRFlow).Default(false),
             PROPERTY(ControlDTR).Default(dtrDisable), PROPERTY(ControlRTS).Default(rtsDisable),
             PROPERTY(XonXoffOut).Default(false), PROPERTY(XonXoffIn).Default(false),
             PROPERTY(DSRSensitivity).Default(false), PROPERTY(TxContinueOnXoff).Default(false),
             PROPERTY(XonChar).Default(17), PROPERTY(XoffChar).Default(19),
             PROPERTY(FlowControl).Stored(false))

void TComFlowControl::Assign(TPersistent* source) {
    // Copies every stored field but not the derived FlowControl, which follows from the copied
    // RTS, CTS and Xon/Xoff fields; the port's SetFlowControl applies the result.
    if (auto* flow = dynamic_cast<TComFlowControl*>(source)) {
        FOutCTSFlow = flow->FOutCTSFlow;
        FOutDSRFlow = flow->FOutDSRFlow;
        FControlDTR = flow->FControlDTR;
        FControlRTS = flow->FControlRTS;
        FXonXoffOut = flow->FXonXoffOut;
        FXonXoffIn = flow->FXonXoffIn;
        FDSRSensitivity = flow->FDSRSensitivity;
        FTxContinueOnXoff = flow->FTxContinueOnXoff;
        FXonChar = flow->FXonChar;
        FXoffChar = flow->FXoffChar;
        return;
    }
    TPersistent::Assign(source);
}

void TComFlowControl::Changed() {
    if (FComPort)
        FComPort->ApplyLineSettings();
}

COMPORT_GROUP_SETTER(TComFlowControl, OutCTSFlow, bool)
COMPORT_GROUP_SETTER(TComFlowControl, OutDSRFlow, bool)
COMPORT_GROUP_SETTER(TComFlowControl, ControlDTR, TDTRFlowControl)
COMPORT_GROUP_SETTER(TComFlowControl, ControlRTS, TRTSFlowControl)
COMPORT_GROUP_SETTER(TComFlowControl, XonXoffOut, bool)
COMPORT_GROUP_SETTER(TComFlowControl, XonXoffIn, bool)
COMPORT_GROUP_SETTER(TComFlowControl, DSRSensitivity, bool)
COMPORT_GROUP_SETTER(TComFlowControl, TxContinueOnXoff, bool)
COMPORT_GROUP_SETTER(TComFlowControl, XonChar, Char)
COMPORT_GROUP_SETTER(TComFlowControl, XoffChar, Char)

// Hardware: RTS handshake with CTS output flow; software: Xon/Xoff both ways; none: neither. DTR and
// DSR take no part.
TFlowControl TComFlowControl::FlowControl() const {
    // Either Xon/Xoff direction counts here, but fcSoftware below needs both: XonXoffIn alone with
    // RTS disabled and no CTS flow gives fcCustom.
    const bool xonXoff = FXonXoffIn || FXonXoffOut;
    // For example rtsHandshake with OutCTSFlow and no Xon/Xoff gives fcHardware, but the same with
    // rtsEnable falls through every test to fcCustom.
    if (FControlRTS == rtsHandshake && FOutCTSFlow && !xonXoff)
        return fcHardware;
    if (FControlRTS == rtsDisable && !FOutCTSFlow && FXonXoffIn && FXonXoffOut)
        return fcSoftware;
    if (FControlRTS == rtsDisable && !FOutCTSFlow && !xonXoff)
        return fcNone;
    return fcCustom;
}

void TComFlowControl::SetFlowControl(TFlowControl value) {
    // fcCustom leaves the fields as they are; any other value first clears RTS, CTS and both
    // Xon/Xoff flags, so the chosen mode never mixes with the previous one.
    if (value != fcCustom) {
        FControlRTS = rtsDisable;
        FOutCTSFlow = false;
        FXonXoffIn = false;
        FXonXoffOut = false;
        if (value == fcHardware) {
            FControlRTS = rtsHandshake;
            FOutCTSFlow = true;
        } else if (value == fcSoftware) {
            FXonXoffIn = true;
            FXonXoffOut = true;
        }
    }
    // Applies even when nothing changed, unlike the generated setters, because the four fields are
    // written directly rather than through their setters.
    Changed();
}

DEFINE_CLASS(TComTimeouts, PROPERTY(ReadInterval).Default(-1), PROPERTY(ReadTotalMultiplier).Default(0),
             PROPERTY(ReadTotalConstant).Default(0), PROPERTY(WriteTotalMultiplier).Default(100),
             PROPERTY(WriteTotalConstant).Default(1000))

void TComTimeouts::Assign(TPersistent* source) {
    // Copies the five timeouts; the port's SetTimeouts then applies them once, rather than once
    // per field.
    if (auto* timeouts = dynamic_cast<TComTimeouts*>(source)) {
        FReadInterval = timeouts->FReadInterval;
        FReadTotalMultiplier = timeouts->FReadTotalMultiplier;
        FReadTotalConstant = timeouts->FReadTotalConstant;
        FWriteTotalMultiplier = timeouts->FWriteTotalMultiplier;
        FWriteTotalConstant = timeouts->FWriteTotalConstant;
        return;
    }
    TPersistent::Assign(source);
}

// Timeouts have their own apply, so changing one does not rewrite the line settings or the queue
// sizes.
void TComTimeouts::Changed() {
    if (FComPort)
        FComPort->ApplyTimeoutSettings();
}

COMPORT_GROUP_SETTER(TComTimeouts, ReadInterval, Integer)
COMPORT_GROUP_SETTER(TComTimeouts, ReadTotalMultiplier, Integer)
COMPORT_GROUP_SETTER(TComTimeouts, ReadTotalConstant, Integer)
COMPORT_GROUP_SETTER(TComTimeouts, WriteTotalMultiplier, Integer)
COMPORT_GROUP_SETTER(TComTimeouts, WriteTotalConstant, Integer)

DEFINE_CLASS(TComBuffer, PROPERTY(InputSize).Default(1024), PROPERTY(OutputSize).Default(1024))

void TComBuffer::Assign(TPersistent* source) {
    // The source's sizes are already even, having passed its own setters, so they are copied
    // without EvenSize.
    if (auto* buffer = dynamic_cast<TComBuffer*>(source)) {
        FInputSize = buffer->FInputSize;
        FOutputSize = buffer->FOutputSize;
        return;
    }
    TPersistent::Assign(source);
}

// Goes to SetupComm through ApplyBufferSettings, which also applies nothing until CanApply holds.
void TComBuffer::Changed() {
    if (FComPort)
        FComPort->ApplyBufferSettings();
}

namespace {

// Driver queues take even sizes.
Integer EvenSize(Integer value) {
    // Only positive odd values are lowered: 1025 gives 1024, while 0 and negatives pass unchanged
    // (-3 % 2 is -1 in C++, so -3 stays -3).
    return value > 0 && value % 2 == 1 ? value - 1 : value;
}

} // namespace

void TComBuffer::SetInputSize(Integer value) {
    // A positive odd size is lowered before the comparison, so asking for 1025 when 1024 is stored
    // changes nothing and applies nothing.
    value = EvenSize(value);
    if (FInputSize == value)
        return;
    FInputSize = value;
    Changed();
}

void TComBuffer::SetOutputSize(Integer value) {
    value = EvenSize(value);
    if (FOutputSize == value)
        return;
    FOutputSize = value;
    Changed();
}

#undef COMPORT_GROUP_SETTER

// ---- The component ----

DEFINE_CLASS(TCustomComPort)

DEFINE_CLASS(TComPort, PROPERTY(BaudRate), PROPERTY(Port), PROPERTY(Parity), PROPERTY(StopBits),
             PROPERTY(DataBits), PROPERTY(DiscardNull).Default(false), PROPERTY(EventChar).Default(0),
             PROPERTY(Events), PROPERTY(Buffer), PROPERTY(FlowControl), PROPERTY(Timeouts),
             PROPERTY(Connected).Default(false), PROPERTY(SyncMethod).Default(smThreadSync),
             PROPERTY(StoredProps), PROPERTY(TriggersOnRxChar).Default(true), PROPERTY(CodePage).Default(0),
             EVENT(OnAfterClose), EVENT(OnAfterOpen), EVENT(OnBeforeClose), EVENT(OnBeforeOpen),
             EVENT(OnRxChar), EVENT(OnRxBuf), EVENT(OnTxEmpty), EVENT(OnBreak), EVENT(OnRing),
             EVENT(OnCTSChange), EVENT(OnDSRChange), EVENT(OnRLSDChange), EVENT(OnRxFlag), EVENT(OnError),
             EVENT(OnRx80Full), EVENT(OnException))

TCustomComPort::TCustomComPort(TComponent* owner)
    : TComponent(owner), FBuffer(std::make_unique<TComBuffer>()), FParity(std::make_unique<TComParity>()),
      FTimeouts(std::make_unique<TComTimeouts>()), FFlowControl(std::make_unique<TComFlowControl>()) {
    // The groups are attached only after being built, so a group's Changed never reaches a port
    // that is not constructed yet.
    FComponentStyle.Exclude(csInheritable);
    FBuffer->AttachPort(this);
    FParity->AttachPort(this);
    FTimeouts->AttachPort(this);
    FFlowControl->AttachPort(this);
}

// Close is skipped while designing, and a raising OnBeforeClose leaves the port connected; the
// block below covers both.
TCustomComPort::~TCustomComPort() {
    try {
        Close();
    } catch (...) {
        // A destructor cannot raise; the port is gone either way.
        ApplicationHandleException(this);
    }
    // Takes the thread pointer atomically so that it is freed at most once, then removes the
    // window and the handle and marks the port closed.
    if (FConnected) {
        // Close failed half-way (OnBeforeClose raised): release what is left.
        if (TComThread* thread = FEventThread.exchange(nullptr))
            thread->Free();
        DestroyPortWindow();
        if (FHandle != INVALID_HANDLE_VALUE)
            CloseHandle(FHandle);
        FHandle = INVALID_HANDLE_VALUE;
        FConnected = false;
    }
}

// At design time or while streaming from a form description the port only records values and never
// touches a device.
bool TCustomComPort::DesigningOrLoading() const {
    return FComponentState.Contains(csDesigning) || FComponentState.Contains(csLoading);
}

bool TCustomComPort::CanApply() const {
    // Every Apply method checks this, so settings changed inside a BeginUpdate bracket reach the
    // device once, at the last EndUpdate.
    return FConnected && FUpdateCount == 0 && !DesigningOrLoading();
}

void TCustomComPort::Loaded() {
    TComponent::Loaded();
    // The stored Connected only set the flag while loading; it is cleared so that Open does not
    // return early, and a failure is handed to the application's handler instead of aborting the
    // load.
    if (FConnected && !FComponentState.Contains(csDesigning)) {
        FConnected = false;
        try {
            Open();
        } catch (...) {
            ApplicationHandleException(this);
        }
    }
}

void TCustomComPort::Open() {
    if (FConnected || FOpening || FComponentState.Contains(csDesigning))
        return;
    // An Open from OnBeforeOpen would start the same opening again, without end.
    FOpening = true;
    // The guard resets FOpening on every way out, including a raising OnBeforeOpen or settings the
    // device refuses.
    struct Opening {
        bool& flag;
        ~Opening() { flag = false; }
    } opening{FOpening};
    FireBeforeOpen();
    FDeviceLost = false;
    OpenPortHandle();
    // With OnException assigned a failed open was reported and did not raise: the port stays closed
    // rather than "connected" to no device.
    if (FHandle == INVALID_HANDLE_VALUE)
        return;
    // Set before the settings are applied because CanApply needs FConnected; without it
    // ApplyPortSettings would silently do nothing.
    FConnected = true;
    try {
        ApplyPortSettings();
    } catch (...) {
        // Settings the device refuses close the handle again and leave the port disconnected
        // before the error goes on to the caller.
        ClosePortHandle();
        FConnected = false;
        throw;
    }
    // No events selected means no thread and no window; the window is needed only by smWindowSync,
    // where the thread posts messages to it.
    if (FEvents.Empty()) {
        FThreadCreated = false;
    } else {
        if (FSyncMethod == smWindowSync)
            CreatePortWindow();
        FEventThread = CreateInstance<TComThread>(this);
        FThreadCreated = true;
    }
    // Runs last, so link and OnAfterOpen handlers find the handle open, the settings applied and
    // the thread running.
    DispatchAfterOpen();
}

void TCustomComPort::Close() {
    if (!FConnected || FClosing || FComponentState.Contains(csDesigning))
        return;
    // Events of a batch still on its way belong to the port being closed: they are dropped, so that
    // no handler runs after OnBeforeClose and none closes the port a second time.
    FClosing = true;
    // FClosing is atomic because the event thread reads it to drop events; the guard clears it on
    // every way out.
    struct Closing {
        std::atomic<bool>& flag;
        ~Closing() { flag = false; }
    } closing{FClosing};
    // Handlers run while the handle is still open; if OnBeforeClose raises, nothing below runs and
    // the port stays connected.
    DispatchBeforeClose();
    // A device that went away fails the purge; the port is closed all the same and the failure
    // reported afterwards (unless the loss was reported already), or it could never be closed.
    std::exception_ptr purgeError;
    try {
        AbortAllAsync();
    } catch (...) {
        purgeError = std::current_exception();
    }
    // The exchange clears the thread pointer before the thread is stopped, so a second Close or
    // the destructor finds no thread left to free.
    if (TComThread* thread = FEventThread.exchange(nullptr)) {
        // Called from inside the thread's own delivery the thread cannot be waited for: it ends and
        // frees itself once the delivery returns.
        if (thread->DeliveringOnCaller())
            thread->Abandon();
        else
            thread->Free();
        // The window goes only with the thread, because Open creates it only when a thread is
        // made.
        FThreadCreated = false;
        if (FSyncMethod == smWindowSync)
            DestroyPortWindow();
    }
    ClosePortHandle();
    FConnected = false;
    DispatchAfterClose();
    // A lost device was reported once already by the event thread, so its purge failure is not
    // raised a second time.
    if (purgeError && !FDeviceLost)
        std::rethrow_exception(purgeError);
}

void TCustomComPort::OpenPortHandle() {
    // A port name that is a path opens that device file; any other name is a device of the system.
    const String path = !FPort.empty() && FPort[0] == u'/' ? FPort : u"\\\\.\\" + FPort;
    // Exclusive access (share mode 0) and overlapped I/O; a port already open elsewhere fails here
    // and goes to ReportError.
    FHandle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OVERLAPPED, nullptr);
    // With OnException assigned ReportError returns, leaving FHandle invalid, which Open checks.
    if (FHandle == INVALID_HANDLE_VALUE)
        ReportError(CError_OpenFailed, GetLastError());
}

void TCustomComPort::ClosePortHandle() {
    // The handle is marked invalid only when CloseHandle succeeds.
    if (FHandle != INVALID_HANDLE_VALUE && CloseHandle(FHandle))
        FHandle = INVALID_HANDLE_VALUE;
}

void TCustomComPort::ApplyPortSettings() {
    // Queue sizes come first; the line settings then take XonLim and XoffLim from the input size,
    // and the timeouts follow.
    ApplyBufferSettings();
    ApplyLineSettings();
    ApplyTimeoutSettings();
}

void TCustomComPort::ApplyLineSettings() {
    if (!CanApply())
        return;
    // Zero-initialised, so every DCB field not set below, such as fDsrSensitivity's neighbours and
    // the reserved fields, goes to the driver as 0.
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    // brCustom takes FCustomBaudRate as it stands; any other rate comes from BaudRateValue, such
    // as br9600 giving 9600.
    dcb.BaudRate = static_cast<DWORD>(FBaudRate == brCustom ? FCustomBaudRate : BaudRateValue(FBaudRate));
    dcb.fBinary = 1;
    dcb.fParity = FParity->Check() ? 1 : 0;
    dcb.fOutxCtsFlow = FFlowControl->OutCTSFlow() ? 1 : 0;
    dcb.fOutxDsrFlow = FFlowControl->OutDSRFlow() ? 1 : 0;
    // The casts rely on the enumerations having the Win32 ordinals: dtrDisable, dtrEnable and
    // dtrHandshake are 0, 1 and 2, as DTR_CONTROL_DISABLE, ENABLE and HANDSHAKE.
    dcb.fDtrControl = static_cast<DWORD>(FFlowControl->ControlDTR());
    dcb.fDsrSensitivity = FFlowControl->DSRSensitivity() ? 1 : 0;
    dcb.fTXContinueOnXoff = FFlowControl->TxContinueOnXoff() ? 1 : 0;
    dcb.fOutX = FFlowControl->XonXoffOut() ? 1 : 0;
    dcb.fInX = FFlowControl->XonXoffIn() ? 1 : 0;
    // Replacement applies only while parity is checked; with Check off, Replace and ReplaceChar
    // have no effect.
    if (FParity->Check() && FParity->Replace()) {
        dcb.fErrorChar = 1;
        dcb.ErrorChar = static_cast<char>(FParity->ReplaceChar() & 0xFF);
    }
    dcb.fNull = FDiscardNull ? 1 : 0;
    dcb.fRtsControl = static_cast<DWORD>(FFlowControl->ControlRTS());
    dcb.fAbortOnError = 0;
    // A quarter of the input queue for both limits: the default 1024 gives 256, and XonLim is the
    // same value.
    dcb.XonLim = static_cast<WORD>(FBuffer->InputSize() / 4);
    dcb.XoffLim = dcb.XonLim;
    // The ordinal of TDataBits plus five: dbFive is 0 and gives 5, dbEight is 3 and gives 8.
    dcb.ByteSize = static_cast<BYTE>(5 + FDataBits);
    // TParityBits from prNone to prSpace is 0 to 4, and TStopBits is 0 to 2, matching the Win32
    // parity and stop-bit constants.
    dcb.Parity = static_cast<BYTE>(FParity->Bits());
    dcb.StopBits = static_cast<BYTE>(FStopBits);
    dcb.XonChar = static_cast<char>(FFlowControl->XonChar() & 0xFF);
    dcb.XoffChar = static_cast<char>(FFlowControl->XoffChar() & 0xFF);
    dcb.EvtChar = static_cast<char>(FEventChar & 0xFF);
    dcb.EofChar = 0;
    if (!SetCommState(FHandle, &dcb))
        ReportError(CError_SetStateFailed, GetLastError());
}

void TCustomComPort::ApplyTimeoutSettings() {
    if (!CanApply())
        return;
    COMMTIMEOUTS timeouts{};
    // The -1 default becomes MAXDWORD through the cast; with both read totals 0, as by default,
    // Win32 makes a read return at once with whatever bytes are queued.
    timeouts.ReadIntervalTimeout = static_cast<DWORD>(FTimeouts->ReadInterval());
    timeouts.ReadTotalTimeoutMultiplier = static_cast<DWORD>(FTimeouts->ReadTotalMultiplier());
    timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(FTimeouts->ReadTotalConstant());
    timeouts.WriteTotalTimeoutMultiplier = static_cast<DWORD>(FTimeouts->WriteTotalMultiplier());
    timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(FTimeouts->WriteTotalConstant());
    if (!SetCommTimeouts(FHandle, &timeouts))
        ReportError(CError_TimeoutsFailed, GetLastError());
}

void TCustomComPort::ApplyBufferSettings() {
    if (!CanApply())
        return;
    // Sizes are already even through TComBuffer's setters.
    if (!SetupComm(FHandle, static_cast<DWORD>(FBuffer->InputSize()),
                   static_cast<DWORD>(FBuffer->OutputSize())))
        ReportError(CError_SetupComFailed, GetLastError());
}

void TCustomComPort::BeginUpdate() {
    ++FUpdateCount;
}

void TCustomComPort::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored rather than letting the count go
    // below zero.
    if (FUpdateCount == 0)
        return;
    // Only the outermost EndUpdate applies, and then all three areas at once.
    if (--FUpdateCount == 0)
        ApplyPortSettings();
}

void TCustomComPort::ShowSetupDialog() {
    RunComSetupDialog(this);
}

// ---- Properties ----

void TCustomComPort::SetConnected(bool value) {
    // While designing or loading only the flag is recorded; Loaded opens the port afterwards when
    // it is true.
    if (DesigningOrLoading()) {
        FConnected = value;
        return;
    }
    if (value == FConnected)
        return;
    if (value)
        Open();
    else
        Close();
}

// Setters of the line settings store a changed value and apply the line settings again.
#define COMPORT_LINE_SETTER(Name, Type)                                                                      \
    void TCustomComPort::Set##Name(Type value) {                                                             \
        if (F##Name == value)                                                                                \
            return;                                                                                          \
        F##Name = value;                                                                                     \
        ApplyLineSettings();                                                                                 \
    }

COMPORT_LINE_SETTER(BaudRate, TBaudRate)
COMPORT_LINE_SETTER(CustomBaudRate, Integer)
COMPORT_LINE_SETTER(StopBits, TStopBits)
COMPORT_LINE_SETTER(DataBits, TDataBits)
COMPORT_LINE_SETTER(DiscardNull, bool)
COMPORT_LINE_SETTER(EventChar, Char)

#undef COMPORT_LINE_SETTER

void TCustomComPort::SetPort(const String& value) {
    // A changed name on an open port closes the old device and opens the new one; at design time
    // or while loading it is only stored.
    if (FPort == value)
        return;
    FPort = value;
    if (FConnected && !DesigningOrLoading()) {
        Close();
        Open();
    }
}

void TCustomComPort::SetParity(TComParity* value) {
    // Assign copies without applying, so the line settings are applied here in one step.
    FParity->Assign(value);
    ApplyLineSettings();
}

void TCustomComPort::SetFlowControl(TComFlowControl* value) {
    FFlowControl->Assign(value);
    ApplyLineSettings();
}

void TCustomComPort::SetTimeouts(TComTimeouts* value) {
    FTimeouts->Assign(value);
    ApplyTimeoutSettings();
}

void TCustomComPort::SetBuffer(TComBuffer* value) {
    FBuffer->Assign(value);
    ApplyBufferSettings();
}

// Open uses the method to decide on the window, so it cannot change while connected; with
// OnException assigned the change is reported and dropped.
void TCustomComPort::SetSyncMethod(TSyncMethod value) {
    if (value == FSyncMethod)
        return;
    if (FConnected && !DesigningOrLoading()) {
        ReportError(CError_ConnChangeProp, 0);
        return;
    }
    FSyncMethod = value;
}

// The priority cannot change while the port is open either, and is reported and kept the same way.
void TCustomComPort::SetEventThreadPriority(TThreadPriority value) {
    if (value == FEventThreadPriority)
        return;
    if (FConnected && !DesigningOrLoading()) {
        ReportError(CError_ConnChangeProp, 0);
        return;
    }
    FEventThreadPriority = value;
}

void TCustomComPort::SetTriggersOnRxChar(bool value) {
    // While a link handles OnRxBuf the getter yields false whatever is stored; the setting takes
    // hold again once no link wants OnRxBuf.
    if (FHasLink)
        ReportError(CError_HasLink, 0);
    FTriggersOnRxChar = value;
}

// ---- Links ----

void TCustomComPort::RegisterLink(TComLink* comLink) {
    // A link is kept once; a duplicate is reported and not added again.
    if (std::find(FLinks.begin(), FLinks.end(), comLink) != FLinks.end())
        ReportError(CError_RegFailed, 0);
    else
        FLinks.push_back(comLink);
    // Recomputed after both success and failure, from every registered link's OnRxBuf.
    FHasLink = LinkWantsRxBuf();
}

void TCustomComPort::UnRegisterLink(TComLink* comLink) {
    // Removes the first match only, which is the only one because RegisterLink refuses duplicates.
    auto it = std::find(FLinks.begin(), FLinks.end(), comLink);
    if (it == FLinks.end())
        ReportError(CError_RegFailed, 0);
    else
        FLinks.erase(it);
    FHasLink = LinkWantsRxBuf();
}

bool TCustomComPort::LinkWantsRxBuf() const {
    for (TComLink* link : FLinks)
        if (link->OnRxBuf)
            return true;
    return false;
}

// The pointer to member picks which handler of each link runs, so one loop serves every signal
// kind; links without that handler are skipped.
void TCustomComPort::NotifyLinksSignal(TComSignalEvent TComLink::*event, bool state) {
    for (TComLink* link : FLinks)
        if (link->*event)
            (link->*event)(this, state);
}

void TCustomComPort::NotifyLinksEvent(TNotifyEvent TComLink::*event) {
    for (TComLink* link : FLinks)
        if (link->*event)
            (link->*event)(this);
}

void TCustomComPort::NotifyLinksTxBuf(const void* buffer, Integer count) {
    for (TComLink* link : FLinks)
        if (link->OnTxBuf)
            link->OnTxBuf(this, buffer, count);
}

// ---- Open and close notifications ----

void TCustomComPort::ReportSignal(TComSignal signal) {
    // The state is read from the device at the time of the call, not taken from the event that
    // caused it.
    const bool state = Signals().Contains(signal);
    switch (signal) {
    case csCTS:
        NotifyLinksSignal(&TComLink::OnCTSChange, state);
        FireCTSChange(state);
        break;
    case csDSR:
        NotifyLinksSignal(&TComLink::OnDSRChange, state);
        FireDSRChange(state);
        break;
    case csRLSD:
        NotifyLinksSignal(&TComLink::OnRLSDChange, state);
        FireRLSDChange(state);
        break;
    // No state change of the ring line is handed to links or handlers here.
    case csRing:
        break;
    }
}

// Links hear of the connection before OnAfterOpen, and then both get the lines' current states, so
// they start from a known CTS, DSR and RLSD.
void TCustomComPort::DispatchAfterOpen() {
    NotifyLinksSignal(&TComLink::OnConn, true);
    FireAfterOpen();
    ReportSignal(csCTS);
    ReportSignal(csDSR);
    ReportSignal(csRLSD);
}

// Every line is reported off before OnBeforeClose, links first, so handlers drop line state while
// the handle is still open.
void TCustomComPort::DispatchBeforeClose() {
    NotifyLinksSignal(&TComLink::OnCTSChange, false);
    NotifyLinksSignal(&TComLink::OnDSRChange, false);
    NotifyLinksSignal(&TComLink::OnRLSDChange, false);
    FireCTSChange(false);
    FireDSRChange(false);
    FireRLSDChange(false);
    FireBeforeClose();
}

// Links hear of the disconnection before OnAfterClose, the reverse of the order used when opening.
void TCustomComPort::DispatchAfterClose() {
    NotifyLinksSignal(&TComLink::OnConn, false);
    FireAfterClose();
}

// ---- Event hooks: each calls its event when one is assigned ----

void TCustomComPort::FireAfterClose() {
    // The hooks are virtual, so a descendant can react to a notification without assigning the
    // event.
    if (OnAfterClose)
        OnAfterClose(this);
}
void TCustomComPort::FireAfterOpen() {
    if (OnAfterOpen)
        OnAfterOpen(this);
}
void TCustomComPort::FireBeforeClose() {
    if (OnBeforeClose)
        OnBeforeClose(this);
}
void TCustomComPort::FireBeforeOpen() {
    if (OnBeforeOpen)
        OnBeforeOpen(this);
}
// Count is handed on as the caller passed it.
void TCustomComPort::FireRxChar(Integer count) {
    if (OnRxChar)
        OnRxChar(this, count);
}
void TCustomComPort::FireRxBuf(const void* buffer, Integer count) {
    if (OnRxBuf)
        OnRxBuf(this, buffer, count);
}
void TCustomComPort::FireTxEmpty() {
    if (OnTxEmpty)
        OnTxEmpty(this);
}
void TCustomComPort::FireBreak() {
    if (OnBreak)
        OnBreak(this);
}
void TCustomComPort::FireRing() {
    if (OnRing)
        OnRing(this);
}
void TCustomComPort::FireRxFlag() {
    if (OnRxFlag)
        OnRxFlag(this);
}
void TCustomComPort::FireCTSChange(bool onOff) {
    if (OnCTSChange)
        OnCTSChange(this, onOff);
}
void TCustomComPort::FireDSRChange(bool onOff) {
    if (OnDSRChange)
        OnDSRChange(this, onOff);
}
// The errors arrive as a set, so several line errors can be reported in one call.
void TCustomComPort::FireError(TComErrors errors) {
    if (OnError)
        OnError(this, errors);
}
void TCustomComPort::FireRLSDChange(bool onOff) {
    if (OnRLSDChange)
        OnRLSDChange(this, onOff);
}
void TCustomComPort::FireRx80Full() {
    if (OnRx80Full)
        OnRx80Full(this);
}
