#include "WxUpdatePrompt.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wx.h>

#include <algorithm>
#include <cstdio>

#include "Config_TCP.h"

namespace wx_prompt {

// Progress in thousandths, so that a package of any size fits wx's int range.
constexpr int PROGRESS_SCALE = 1000;

wxString Texto(const std::string& utf8) {
    return wxString::FromUTF8(utf8.c_str());
}

// The question: the news, the package's size, the release notes, and "Sim" / "Não". Esc, the close
// button and "Não" all end it with something other than wxID_YES.
class Dialogo_Pergunta : public wxDialog {
  public:
    Dialogo_Pergunta(wxWindow* pai, const Oferta_Atualizacao& oferta)
        : wxDialog(pai, wxID_ANY, Texto(UPDATE_PROMPT_CAPTION), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP) {
        auto* coluna = new wxBoxSizer(wxVERTICAL);
        auto* texto = new wxStaticText(this, wxID_ANY, Texto(Update_Prompt_Text(oferta.versao_atual, oferta.versao_nova)));
        texto->Wrap(460);
        coluna->Add(texto, 0, wxLEFT | wxRIGHT | wxTOP, 14);
        coluna->Add(new wxStaticText(this, wxID_ANY, Texto("Tamanho do pacote: " + Texto_Megabytes(oferta.tamanho))),
                    0, wxLEFT | wxRIGHT | wxTOP, 14);
        if (!oferta.notas.empty()) {
            coluna->Add(new wxStaticText(this, wxID_ANY, Texto("Novidades da versão " + oferta.versao_nova + ":")), 0,
                        wxLEFT | wxRIGHT | wxTOP, 14);
            auto* notas = new wxTextCtrl(this, wxID_ANY, Texto(oferta.notas), wxDefaultPosition, wxSize(480, 180),
                                         wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
            coluna->Add(notas, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 14);
        }
        auto* sim = new wxButton(this, wxID_YES, Texto("&Sim"));
        auto* nao = new wxButton(this, wxID_NO, Texto("&Não"));
        auto* botoes = new wxBoxSizer(wxHORIZONTAL);
        botoes->AddStretchSpacer();
        botoes->Add(sim, 0, wxRIGHT, 8);
        botoes->Add(nao);
        coluna->Add(botoes, 0, wxEXPAND | wxALL, 14);
        SetSizerAndFit(coluna);
        SetAffirmativeId(wxID_YES);
        SetEscapeId(wxID_NO);
        sim->SetDefault();
        sim->SetFocus();  // Return answers Sim, as the default button; the notes never take it
        Centre();
    }
};

// Shown (not modal) while the package arrives: the size, what has arrived, the time taken, "Cancelar".
class Dialogo_Progresso : public wxDialog {
  public:
    Dialogo_Progresso(wxWindow* pai, const std::string& versao, std::uint64_t tamanho)
        : wxDialog(pai, wxID_ANY, Texto(UPDATE_PROMPT_CAPTION), wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxCLOSE_BOX | wxSTAY_ON_TOP),
          inicio_(std::chrono::steady_clock::now()) {
        auto* coluna = new wxBoxSizer(wxVERTICAL);
        coluna->Add(new wxStaticText(this, wxID_ANY, Texto(Download_Progress_Text(versao, tamanho))), 0,
                    wxLEFT | wxRIGHT | wxTOP, 14);
        barra_ = new wxGauge(this, wxID_ANY, PROGRESS_SCALE, wxDefaultPosition, wxSize(420, -1));
        coluna->Add(barra_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 14);
        detalhe_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(420, -1));
        coluna->Add(detalhe_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 14);
        botao_ = new wxButton(this, wxID_CANCEL, Texto("&Cancelar"));
        coluna->Add(botao_, 0, wxALIGN_RIGHT | wxALL, 14);
        SetSizerAndFit(coluna);
        SetEscapeId(wxID_CANCEL);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancela(); }, wxID_CANCEL);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancela(); });
        Atualiza(0, tamanho);
        Centre();
        Show();
        botao_->SetFocus();
    }

    void Atualiza(std::uint64_t recebido, std::uint64_t tamanho) {
        if (cancelado_) return;
        const std::uint64_t feito = tamanho == 0 ? 0 : std::min(recebido, tamanho) * PROGRESS_SCALE / tamanho;
        barra_->SetValue(static_cast<int>(std::min<std::uint64_t>(feito, PROGRESS_SCALE)));
        const auto segundos =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio_).count();
        char tempo[32];
        std::snprintf(tempo, sizeof tempo, "%lld:%02lld", static_cast<long long>(segundos / 60),
                      static_cast<long long>(segundos % 60));
        const wxString texto = Texto("Recebidos " + Texto_Megabytes(recebido) + " de " + Texto_Megabytes(tamanho) +
                                     " — tempo decorrido " + tempo);
        if (detalhe_->GetLabel() != texto) detalhe_->SetLabel(texto);
    }

    bool Cancelado() const { return cancelado_; }

  private:
    void Cancela() {
        if (cancelado_) return;
        cancelado_ = true;
        botao_->Disable();
        detalhe_->SetLabel(Texto("Cancelando…"));
    }

    wxGauge* barra_ = nullptr;
    wxStaticText* detalhe_ = nullptr;
    wxButton* botao_ = nullptr;
    bool cancelado_ = false;
    std::chrono::steady_clock::time_point inicio_;
};

}  // namespace wx_prompt

using wx_prompt::Texto;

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
    frame_ = new wxFrame(nullptr, wxID_ANY, Texto(std::string("Quiral Serial TCP ") + PROGRAM_VERSION));
    return true;
}

void WxUpdatePrompt::Stop() {
    if (!started_) return;
    Download_Finished();
    if (frame_) frame_->Destroy();
    frame_ = nullptr;
    if (loop_ != nullptr) {
        if (wxEventLoopBase::GetActive() == loop_) wxEventLoopBase::SetActive(nullptr);
        delete loop_;
        loop_ = nullptr;
    }
    wxEntryCleanup();
    started_ = false;
}

bool WxUpdatePrompt::Ask(const Oferta_Atualizacao& oferta) {
    if (!Start()) return false;
    wx_prompt::Dialogo_Pergunta dialog(frame_, oferta);
    return dialog.ShowModal() == wxID_YES;
}

bool WxUpdatePrompt::Download_Progress(const std::string& new_version, std::uint64_t received,
                                       std::uint64_t size) {
    if (!started_) return true;  // no display: nothing to show, nobody to cancel
    if (!progress_) {
        if (wxEventLoopBase::GetActive() == nullptr) {
            // No loop runs between the modal question and the end: the dialog's events are run from
            // here, as the download goes.
            loop_ = new wxGUIEventLoop;
            wxEventLoopBase::SetActive(loop_);
        }
        progress_ = new wx_prompt::Dialogo_Progresso(frame_, new_version, size);
    }
    progress_->Atualiza(received, size);
    return Keep_Progress_Alive();
}

bool WxUpdatePrompt::Keep_Progress_Alive() {
    if (!progress_) return true;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_ALL);
    return !progress_->Cancelado();
}

void WxUpdatePrompt::Download_Finished() {
    if (progress_) progress_->Destroy();
    progress_ = nullptr;
}
