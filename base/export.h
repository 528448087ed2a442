// What the binary lends its modules. Everything is compiled with its symbols hidden, so that
// the binary exports, and a module can bind to, only what is marked here: the functions and
// classes a module calls back into, and the exceptions that cross between the two (their type
// information is what a catch in the binary matches).
#pragma once

#define TALE_EXPORT __attribute__((visibility("default")))
