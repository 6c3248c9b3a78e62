# Writes the build date source: cmake -DOUTPUT=<file> -P BuildDate.cmake
string(TIMESTAMP date "%a %b %d %H:%M:%S UTC %Y" UTC)
file(WRITE ${OUTPUT} "// Written by the build when a plug-in source changed.\n"
                     "const char* quillonBuildDate()\n{\n    return \"${date}\";\n}\n")
