/*
 * Exports a wxPrintout to PDF through a GTK print operation, and puts a proposed output file into
 * print settings. PrintToPdfFile prepares the operation and runs it; during that run GTK calls
 * onBeginPrint, then onDrawPage for the pages, then onEndPrint, and these drive the printout's own
 * callbacks. The three share one PdfJob on PrintToPdfFile's stack, and its failed flag carries a
 * refusal out to the return value.
 */
#include "app/print_to_file_wx.h"

#include <gtk/gtk.h>
#include <wx/dcprint.h>
#include <wx/gdicmn.h>
#include <wx/gtk/print.h>
#include <wx/print.h>

#include <memory>

namespace qm {
namespace {

// What the operation's signals share.
struct PdfJob
{
    wxPrintout* printout = nullptr;
    wxPrintData data;
    // Made in onBeginPrint, since it can only draw once GTK has supplied a print context.
    std::unique_ptr<wxPrinterDC> dc;
    int minPage = 1;
    int maxPage = 1;
    bool failed = false;
};

wxGtkPrintNativeData* nativeOf(wxPrintData& data)
{
    return static_cast<wxGtkPrintNativeData*>(data.GetNativeData());
}

void onBeginPrint(GtkPrintOperation* operation, GtkPrintContext* context, gpointer user)
{
    PdfJob& job = *static_cast<PdfJob*>(user);
    // The context has to be in the native data before the wxPrinterDC is built, because the device
    // context takes its drawing surface from there.
    nativeOf(job.data)->SetPrintContext(context);
    job.dc = std::make_unique<wxPrinterDC>(job.data);
    if (!job.dc->IsOk()) {
        job.failed = true;
        gtk_print_operation_cancel(operation);
        return;
    }
    wxPrintout& printout = *job.printout;
    printout.SetPPIScreen(wxGetDisplayPPI());
    const int resolution = job.dc->GetResolution();
    printout.SetPPIPrinter(resolution, resolution);
    printout.SetDC(job.dc.get());
    const wxSize size = job.dc->GetSize();
    printout.SetPageSizePixels(size.x, size.y);
    printout.SetPaperRectPixels(wxRect(0, 0, size.x, size.y));
    const wxSize sizeMM = job.dc->GetSizeMM();
    printout.SetPageSizeMM(sizeMM.x, sizeMM.y);
    printout.OnPreparePrinting();
    int from = 0;
    int to = 0;
    printout.GetPageInfo(&job.minPage, &job.maxPage, &from, &to);
    if (job.maxPage < job.minPage) {
        job.failed = true;
        gtk_print_operation_cancel(operation);
        return;
    }
    printout.OnBeginPrinting();
    // The page count includes both ends: pages 2 to 4 give 3, and onDrawPage then gets indexes 0
    // to 2. The from and to values are not used, so the whole range is exported.
    gtk_print_operation_set_n_pages(operation, job.maxPage - job.minPage + 1);
}

void onDrawPage(GtkPrintOperation* operation, GtkPrintContext*, gint pageIndex, gpointer user)
{
    PdfJob& job = *static_cast<PdfJob*>(user);
    if (job.failed || !job.dc)
        return;
    // GTK counts pages from 0 and the printout from minPage, so with minPage 2 index 0 is page 2.
    const int page = job.minPage + pageIndex;
    if (page == job.minPage && !job.printout->OnBeginDocument(job.minPage, job.maxPage)) {
        job.failed = true;
        gtk_print_operation_cancel(operation);
        return;
    }
    if (job.printout->HasPage(page)) {
        job.dc->StartPage();
        job.printout->OnPrintPage(page);
        job.dc->EndPage();
    }
    if (page == job.maxPage)
        job.printout->OnEndDocument();
}

void onEndPrint(GtkPrintOperation*, GtkPrintContext*, gpointer user)
{
    PdfJob& job = *static_cast<PdfJob*>(user);
    if (job.dc)
        job.printout->OnEndPrinting();
    // The printout belongs to the caller and outlives the job, which owns the device context, so
    // the pointer must not stay behind in it.
    job.printout->SetDC(nullptr);
}

} // namespace

void OfferPrintFile(wxPrintData& data, const std::string& path)
{
    if (path.empty())
        return;
    data.ConvertToNative();
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (!uri)
        return;
    // GTK stores its own copy of the string, so the URI is freed right after.
    gtk_print_settings_set(nativeOf(data)->GetPrintConfig(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
}

bool PrintToPdfFile(wxPrintout& printout, const wxPrintData& data, const std::string& path)
{
    PdfJob job;
    job.printout = &printout;
    job.data = data;
    job.data.ConvertToNative();
    GtkPrintSettings* settings = nativeOf(job.data)->GetPrintConfig();

    GtkPrintOperation* operation = gtk_print_operation_new();
    gtk_print_operation_set_print_settings(operation, settings);
    GtkPageSetup* page = gtk_page_setup_new();
    // The page setup is built from the settings by hand, since no dialog runs that would supply
    // one.
    gtk_page_setup_set_orientation(page, gtk_print_settings_get_orientation(settings));
    if (GtkPaperSize* paper = gtk_print_settings_get_paper_size(settings)) {
        gtk_page_setup_set_paper_size_and_default_margins(page, paper);
        gtk_paper_size_free(paper);
    }
    gtk_print_operation_set_default_page_setup(operation, page);
    g_object_unref(page);
    gtk_print_operation_set_job_name(operation, printout.GetTitle().utf8_str());
    gtk_print_operation_set_export_filename(operation, path.c_str());
    g_signal_connect(operation, "begin-print", G_CALLBACK(onBeginPrint), &job);
    g_signal_connect(operation, "draw-page", G_CALLBACK(onDrawPage), &job);
    g_signal_connect(operation, "end-print", G_CALLBACK(onEndPrint), &job);

    GError* error = nullptr;
    const GtkPrintOperationResult result =
        gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr, &error);
    if (error)
        g_error_free(error);
    g_object_unref(operation);
    // The context went away with the operation, so the native data must not keep pointing to it.
    nativeOf(job.data)->SetPrintContext(nullptr);
    return result == GTK_PRINT_OPERATION_RESULT_APPLY && !job.failed;
}

} // namespace qm
