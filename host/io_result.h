#pragma once
// Results of the chunked save and load streams.
enum IOResult { IO_OK = 0, IO_END = 1, IO_ERROR = 2 };
