#include "WxUpdatePrompt.h"

#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/wx.h>

#include <algorithm>

#include "Config_TCP.h"

namespace {

// Progress in thousandths, so that a package of any size fits wx's int range.
constexpr int PROGRESS_SCALE = 1000;

}  // namespace

WxUpdatePrompt::~WxUpdatePrompt() {
    Stop();
}

bool WxUpdatePrompt::Start() {
    if (started_) return true;
    wx_args_ = args_;
    if (wx_args_.empty()) wx_args_.push_back(PROGRAM_NAME);
    wx_argv_.clear();
    for (std::string& a : wx_args_) wx_argv_.push_back(a.data());
    wx_argv_.push_back(nullptr);
    int argc = static_cast<int>(wx_args_.size());

    // wx messages go to the console: a failed start would otherwise be reported in a dialog box,
    // which cannot be shown without a display.
    wxLog::SetActiveTarget(new wxLogStderr);
    wxApp::SetInstance(new wxApp);
    bool ok = false;
    {
        wxLogNull quiet;  // no display is an expected case, not an error to report
        ok = wxEntryStart(argc, wx_argv_.data());
    }
    if (!ok) {
        wxEntryCleanup();
        return false;
    }
    started_ = true;
    // Never shown: only the parent of the dialogs.
    frame_ = new wxFrame(nullptr, wxID_ANY,
                         wxString::FromUTF8(std::string("Quiral Serial TCP ") + PROGRAM_VERSION));
    return true;
}

void WxUpdatePrompt::Stop() {
    if (!started_) return;
    Download_Finished();
    if (frame_) frame_->Destroy();
    frame_ = nullptr;
    wxEntryCleanup();
    started_ = false;
}

bool WxUpdatePrompt::Ask(const std::string& running_version, const std::string& new_version) {
    if (!Start()) return false;
    wxMessageDialog dialog(frame_, wxString::FromUTF8(Update_Prompt_Text(running_version, new_version)),
                           wxString::FromUTF8(UPDATE_PROMPT_CAPTION),
                           wxYES_NO | wxYES_DEFAULT | wxSTAY_ON_TOP);
    return dialog.ShowModal() != wxID_NO;
}

bool WxUpdatePrompt::Download_Progress(const std::string& new_version, std::uint64_t received,
                                       std::uint64_t size) {
    if (!started_) return true;  // no display: nothing to show, nobody to cancel
    if (!progress_) {
        progress_ =
            new wxProgressDialog(wxString::FromUTF8(UPDATE_PROMPT_CAPTION),
                                 wxString::FromUTF8(Download_Progress_Text(new_version, size)),
                                 PROGRESS_SCALE, frame_, wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_ELAPSED_TIME);
    }
    const int done =
        size == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(received, size) * PROGRESS_SCALE / size);
    // Update also runs the dialog's events, so Cancel is seen even while nothing arrives.
    return progress_->Update(std::min(done, PROGRESS_SCALE - 1));
}

void WxUpdatePrompt::Download_Finished() {
    if (progress_) progress_->Destroy();
    progress_ = nullptr;
}

void WxUpdatePrompt::Inform(const std::string& running_version, const std::string& new_version) {
    if (!Start()) return;
    wxMessageDialog dialog(frame_, wxString::FromUTF8(Update_Managed_Text(running_version, new_version)),
                           wxString::FromUTF8(UPDATE_PROMPT_CAPTION),
                           wxOK | wxICON_INFORMATION | wxSTAY_ON_TOP);
    dialog.ShowModal();
}
