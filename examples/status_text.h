/* What each failing KRVStatus asks of a host, for the examples' messages. */
#ifndef KRV_EXAMPLES_STATUS_TEXT_H
#define KRV_EXAMPLES_STATUS_TEXT_H

#include <krv.h>

/* Turns a failing status into the end of an error message. KRV_OK has no case of its own and gets
   the default text, so ask only after a failure. The strings are literals and must not be freed. */
static inline const char* StatusText(int32_t status) {
  switch (status) {
    case KRV_OUT_OF_MEMORY:
      return "memory ran short or a thread could not be started; the request may pass later";
    case KRV_INVALID_ARGUMENT:
      return "the request is malformed: a record, descriptor or option holds a wrong value";
    case KRV_UNSUPPORTED:
      return "the request is well formed, but no chain of conversions serves it; choose other formats or steps";
    default:
      return "the library returned a status that this host does not know";
  }
}

#endif
