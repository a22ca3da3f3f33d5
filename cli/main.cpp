// Placeholder: the command-line front end is built next.
#include "converter/AudioConverter.h"
int main(int argc, char** argv) {
    if (argc != 3) return 2;
    AudioConverter converter;
    return converter.ConvertFile(argv[1], argv[2], nullptr) == CONVERT_OK ? 0 : 1;
}
