#pragma once

/// How often the calling thread has called malloc, calloc or realloc; operator new calls malloc.
long allocations_of_this_thread();
