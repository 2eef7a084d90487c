/*
 * Hands the process arguments to WidgetMain::run() and returns its exit code.
 */
#include "widget/views/WidgetMain.h"

int main(int argc, char** argv)
{
    return WidgetMain::run(argc, argv);
}
