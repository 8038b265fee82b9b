#include "WxUpdatePrompt.h"

#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/wx.h>

#include "Config_TCP.h"

bool WxUpdatePrompt::Ask(const std::string& running_version, const std::string& new_version) {
    std::vector<std::string> copies = args_;
    if (copies.empty()) copies.push_back(PROGRAM_NAME);
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(copies.size());

    // wx messages go to the console: a failed start would otherwise be reported in a dialog box,
    // which cannot be shown without a display.
    wxLog::SetActiveTarget(new wxLogStderr);
    wxApp::SetInstance(new wxApp);
    bool started = false;
    {
        wxLogNull quiet;  // no display is an expected case, not an error to report
        started = wxEntryStart(argc, argv.data());
    }
    if (!started) {
        wxEntryCleanup();
        return false;
    }
    bool yes = false;
    {
        // Never shown: only the parent of the dialog.
        auto* frame = new wxFrame(nullptr, wxID_ANY,
                                  wxString::FromUTF8(std::string("Quiral Serial TCP ") + PROGRAM_VERSION));
        wxMessageDialog dialog(frame, wxString::FromUTF8(Update_Prompt_Text(running_version, new_version)),
                               wxString::FromUTF8(UPDATE_PROMPT_CAPTION),
                               wxYES_NO | wxYES_DEFAULT | wxSTAY_ON_TOP);
        yes = dialog.ShowModal() != wxID_NO;
        frame->Destroy();
    }
    wxEntryCleanup();
    return yes;
}
