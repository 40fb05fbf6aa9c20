// Queries on the current album.
#include "state/saveData.h"

std::int32_t saveData::GetAlbumColor() {
    if (m_index < 0 || !m_data) return 0;
    return m_data->color;
}
