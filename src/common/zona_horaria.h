#pragma once

// While TZ is unset, glibc looks at /etc/localtime again on every local-time conversion, and the
// imports convert dates by the hundred thousand. Naming that file in TZ keeps the same zone and
// reads it once. For main(), before any other thread starts; a TZ already set is left alone.
void fijarZonaHoraria();
