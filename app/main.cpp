// SPDX-License-Identifier: MIT
#include "toolkit.h"

int main(int argc, char *argv[])
{
    return Toolkit::run(argc, argv);
}
