# Writes a C++ source defining one constant that holds a text file, as the program's data:
#   cmake -DINPUT=FILE -DOUTPUT=FILE.cpp -DNAME=SYMBOL -DNAMESPACE=NS -P EmbedText.cmake
# The text goes in a raw string literal, so it must not hold the literal's closing sequence.
file(READ "${INPUT}" text)
string(FIND "${text}" ")embedded\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} holds the sequence that ends the embedded string")
endif()
file(WRITE "${OUTPUT}"
    "// Generated from ${INPUT} by tools/EmbedText.cmake.\n"
    "namespace ${NAMESPACE} {\n"
    "extern const char ${NAME}[];\n"
    "const char ${NAME}[] = R\"embedded(${text})embedded\";\n"
    "}  // namespace ${NAMESPACE}\n")
