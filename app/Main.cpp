#include "App.h"

int main(int argc, char** argv)
{
    // Made here so the application class is linked in from the static library.
    wxApp::SetInstance(new WXTervaloApp);
    KeepCommandLineBytes(argc, argv);
    return wxEntry(argc, argv);
}
