# Writes the build date source: cmake -DOUTPUT=<file> [-DDATEFILE=<file>] -P BuildDate.cmake
# DATEFILE receives the date alone, for a server that publishes this build.
string(TIMESTAMP date "%a %b %d %H:%M:%S UTC %Y" UTC)
file(WRITE ${OUTPUT} "// Written by the build when a plug-in source changed.\n"
                     "const char* quillonBuildDate()\n{\n    return \"${date}\";\n}\n")
if(DATEFILE)
  file(WRITE ${DATEFILE} "${date}")
endif()
