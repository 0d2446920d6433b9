// Mirelta: the calibration tool's window program.
//   mirelta                   runs the program
//   mirelta --screenshot DIR  writes pictures of its windows to DIR and ends
#include <cstring>

#include "calibrator/AppRunner.h"
#include "calibrator/CalibratorProgram.h"
#include "calibrator/Screenshots.h"

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) return tvx::TakeScreenshots(argc, argv, argv[2]);

    tvx::Application app(argc, argv);
    app.SetTitle("Mirelta.exe");
    tvx::CalibratorProgram program(app.GetToolkit());
    app.SetMainForm(program.mainDlg());
    program.Start();
    return app.Run();
}
