#pragma once
// What the main frame's commands do, apart from its window: connecting and
// disconnecting, opening at most one view per command, choosing the active
// view's instrument, the questions before closing and on minimising, the
// controller's drain, and the teardown before the frame goes. The dialogs
// are asked for through IFrameDialogs, so the rules run headless.

#include <string>

#include "controller/AppController.h"
#include "controller/Instrument.h"
#include "platform/WinTypes.h"

class IFrameDialogs {
 public:
  virtual ~IFrameDialogs() = default;
  // The login dialog: IDOK or IDCANCEL.
  virtual int ShowLogin() = 0;
  // The progress dialog while the connection is made: IDOK once the initial
  // data are loaded, IDCANCEL when the user cancels or the connection is gone.
  virtual int ShowProgress() = 0;
  // The instrument picker: false when cancelled (or there is none).
  virtual bool PickInstrument(std::wstring& market, CInstrument& instrument) = 0;
  // The quotes view's list of all instruments: true when a list was applied,
  // false when the dialog was cancelled (or there is none).
  virtual bool EditInstrumentList() = 0;
  virtual void ShowSettings() = 0;
  virtual void ShowAbout() = 0;
};

class CFrameCommands {
 public:
  // The most one tick of the drain timer spends on the controller's queue.
  static constexpr DWORD kDrainBudgetMs = 50;
  static constexpr const wchar_t* kCloseQuestion = L"Вы уверены, что хотите закрыть терминал?";
  static constexpr const wchar_t* kMinimiseQuestion =
      L"Терминал продолжает работать в фоновом режиме, отключить его?";
  static constexpr const wchar_t* kAttentionCaption = L"Внимание!";
  static constexpr const wchar_t* kErrorCaption = L"error";
  // The margin view shows a catalog table of the margin type; before the
  // first catalog has come there may be none.
  static constexpr const wchar_t* kNoMarginTable = L"В каталоге нет таблицы маржи.";

  CFrameCommands(CAppController& controller, IFrameDialogs& dialogs) : m_controller(controller), m_dialogs(dialogs) {}

  // The owner of the boxes the commands show.
  void SetOwner(HWND owner) { m_owner = owner; }
  CAppController& GetController() const { return m_controller; }

  // A command of the menu or the toolbar; false for one that is not the
  // commands' own (exit belongs to the frame).
  bool OnCommand(int command);
  // Disconnects when connected; otherwise sets up the security object, asks
  // for the login when the password is not remembered, connects and follows
  // the progress. What a step throws is shown under "error".
  void OnConnect();
  // Brings forward the view bound to the command, or opens it.
  void OnViewCommand(int command);
  // The caption bar's "v": another instrument for the active order book or
  // chart, or the instrument list of the quotes view.
  void ChooseInstrument();

  // Timer 1: the controller's queue, for at most the budget.
  void DrainEvents() { m_controller.ProcessEvents(kDrainBudgetMs); }
  // Timer 2: the connect button shows this.
  bool IsConnected() { return m_controller.IsConnected(); }

  // True when the user answers Yes.
  bool ConfirmClose();
  bool ConfirmMinimise();

  // Before the frame's window goes: saves the workspace, then destroys the
  // views and the window manager. Only the first call does anything.
  void Teardown();
  // The same without saving: a start-up that failed must not replace the
  // saved workspace.
  void Discard();
  bool IsTornDown() const { return m_tornDown; }

 private:
  void Connect();

  CAppController& m_controller;
  IFrameDialogs& m_dialogs;
  HWND m_owner = nullptr;
  bool m_tornDown = false;
};
