/*
 * Passes the arguments after the program name and the standard streams to runGifTool.
 */
#include "GifInfo.h"

#include <iostream>

int main(int argc, char** argv)
{
    return runGifTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
